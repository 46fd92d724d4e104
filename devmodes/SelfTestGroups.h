/*
 * Declares the self-test groups, each taking the harness that prints and counts checks and the
 * state shared across one run, with the trailing numbers giving their running order.
 */
#pragma once

// Forward declarations are enough because the groups take only references.
class SelfTestHarness;
struct SelfTestState;

// The groups of the self-test, in their running order.
namespace SelfTestGroups {

// versionUpdate and webLogin leave the state parameter unnamed and touch no files.
void versionUpdate(SelfTestHarness &t, SelfTestState &s);    // 1
void freshHome(SelfTestHarness &t, SelfTestState &s);        // 2
void existingConfig(SelfTestHarness &t, SelfTestState &s);   // 3
void applyAll(SelfTestHarness &t, SelfTestState &s);         // 4
void sealedDesktopKey(SelfTestHarness &t, SelfTestState &s); // 5
void secondApply(SelfTestHarness &t, SelfTestState &s);      // 6
void restore(SelfTestHarness &t, SelfTestState &s);          // 7
void deepseekKept(SelfTestHarness &t, SelfTestState &s);     // 8
void deepseekFresh(SelfTestHarness &t, SelfTestState &s);    // 9
void customBase(SelfTestHarness &t, SelfTestState &s);       // 10
void gemini(SelfTestHarness &t, SelfTestState &s);           // 11
void grok(SelfTestHarness &t, SelfTestState &s);             // 12
void qwen(SelfTestHarness &t, SelfTestState &s);             // 13
void minimax(SelfTestHarness &t, SelfTestState &s);          // 14
// The one-click group works in a second home made from the state, not in the main one.
void oneClickSetup(SelfTestHarness &t, SelfTestState &s);    // 15
void shellEnvFix(SelfTestHarness &t, SelfTestState &s);      // 16
void webLogin(SelfTestHarness &t, SelfTestState &s);         // 17

} // namespace SelfTestGroups
