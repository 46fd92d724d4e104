/*
 * Exercises the writer on the DeepSeek Harness tool in two groups that share the state's main
 * writer. deepseekKept seeds a patch file and a credentials file that point at the DeepSeek host,
 * applies key1 with key ID 7, and checks that only the address, completion mode and key change.
 * Its restore must then bring back the exact original patch text and the earlier key.
 * deepseekFresh deletes both files, applies with key ID 8, and checks that restore deletes the
 * files the apply created. Each check prints one line through the harness, and a failed check
 * never stops the run.
 */
#include <QFile>

#include "devmodes/SelfTest.h"
#include "devmodes/SelfTestFixtures.h"
#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "devmodes/SelfTestState.h"
#include "engine/catalogue/Settings.h"
#include "engine/editors/DshYAML.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"

using namespace SelfTestFixtures;

namespace SelfTestGroups {

void deepseekKept(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("DeepSeek Harness：保留原有配置，只改密钥和地址"));
    Writer &w = s.writer;
    // The seeded patch is kept as p0 so the final check can compare the restored file with it as
    // whole text. Its comment lines and the ui-chat entry are what apply must leave untouched.
    const QString p0 = lines({
        QStringLiteral(
            "# Your patch layer for this dsh profile, applied after every bundle layer:"),
        QStringLiteral("# a top-level YAML array of loader patch entries."),
        QStringLiteral("- id: ui-chat"),
        QStringLiteral("  name: ") + quoted(QStringLiteral("@deepseek-ai/dsh-client-ui-chat")),
        QStringLiteral("  config:"),
        QStringLiteral("    transcriptView: standard"),
        QStringLiteral("- id: ui-settings-account"),
        QStringLiteral("  name: ") +
            quoted(QStringLiteral("@deepseek-ai/dsh-client-ui-settings-account")),
        QStringLiteral("  config:"),
        QStringLiteral("    version: 1"),
        QStringLiteral("    step: done"),
        QStringLiteral("    completion: oauth"),
        QStringLiteral("- id: llm-deepseek"),
        QStringLiteral("  name: ") +
            quoted(QStringLiteral("@deepseek-ai/dsh-llm-deepseek-api-key")),
        QStringLiteral("  config:"),
        QStringLiteral("    baseURL: https://") + deepseekHost + QStringLiteral("/anthropic"),
    });
    SelfTest::writeFixture(w.dshPatch(), p0);
    // The credentials hold a second record with its own secret, which must survive apply next to
    // the replaced DEEPSEEK_API_KEY ref.
    SelfTest::writeFixture(w.dshCreds(),
                           lines({
                               QStringLiteral("version: 1"),
                               QStringLiteral("records:"),
                               QStringLiteral("  client-connection/browser-session:"),
                               QStringLiteral("    kind: grant"),
                               QStringLiteral("    payload:"),
                               QStringLiteral("      secret: HOLD-IT"),
                               QStringLiteral("refs:"),
                               QStringLiteral("  DEEPSEEK_API_KEY: ") + earlierDeepSeekKey,
                           }));

    // Status is read before apply, so otherHost reflects the seeded baseURL and shows the tool
    // counted as pointing elsewhere.
    t.check(w.status(Tool::deepseekHarness).otherHost == deepseekHost,
            QStringLiteral("识别 Harness 原来指向 ") + deepseekHost);
    // The key ID 7 passed here is what the status check further down expects to read back.
    t.guarded(
        [&] { w.apply(Tool::deepseekHarness, s.key1, 7, {QStringLiteral("deepseek-flash")}); });
    // The check below expects DshYAML::baseURL to return SITE() with a trailing slash added.
    const QString siteSlash = SITE() + u'/';
    const QString p1 = w.readText(w.dshPatch());
    const QString c1 = w.readText(w.dshCreds());
    t.check(DshYAML::baseURL(p1) == siteSlash, QStringLiteral("Harness baseURL 改为 qorvex"));
    t.check(p1.contains(QStringLiteral("completion: api-key")) &&
                !p1.contains(QStringLiteral("completion: oauth")),
            QStringLiteral("Harness 切到 API 密钥模式"));
    t.check(p1.contains(QStringLiteral("transcriptView: standard")) &&
                p1.contains(QStringLiteral("# Your patch layer")),
            QStringLiteral("Harness 保留其它配置和注释"));
    // Splitting on the entry marker gives exactly two pieces only when the marker occurs once, so
    // a second llm-deepseek entry added by apply fails this check.
    t.check(p1.split(QStringLiteral("- id: llm-deepseek")).size() == 2,
            QStringLiteral("Harness 没有重复条目"));
    t.check(DshYAML::credentialKey(c1) == s.key1 && c1.contains(QStringLiteral("secret: HOLD-IT")),
            QStringLiteral("Harness 密钥写入，保留其它凭据"));
    // 384 is octal 600: read and write for the owner only.
    t.check(SelfTest::perm(w.dshCreds()) == 384, QStringLiteral("凭据文件权限 600"));
    const ToolStatus status = w.status(Tool::deepseekHarness);
    t.check(status.connected && status.keyID == 7,
            QStringLiteral("Harness 识别为已接入，密钥 ID 7"));

    t.guarded([&] { w.restore(Tool::deepseekHarness); });
    t.check(w.readText(w.dshPatch()) == p0 &&
                DshYAML::credentialKey(w.readText(w.dshCreds())) == earlierDeepSeekKey,
            QStringLiteral("Harness 恢复原样"));
}

void deepseekFresh(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("DeepSeek Harness：全新安装（没有配置文件）"));
    Writer &w = s.writer;
    // Removing both files makes this apply the one that creates them, whatever deepseekKept left
    // behind.
    SelfTest::removeFile(w.dshPatch());
    SelfTest::removeFile(w.dshCreds());
    t.guarded([&] { w.apply(Tool::deepseekHarness, s.key1, 8, {}); });
    const QString siteSlash = SITE() + u'/';
    t.check(DshYAML::baseURL(w.readText(w.dshPatch())) == siteSlash &&
                DshYAML::credentialKey(w.readText(w.dshCreds())) == s.key1,
            QStringLiteral("新建配置"));
    // A failing restore adds no failed check here; the file-existence check that follows reports
    // the outcome instead.
    SelfTestHarness::silent([&] { w.restore(Tool::deepseekHarness); });
    t.check(!QFile::exists(w.dshPatch()) && !QFile::exists(w.dshCreds()),
            QStringLiteral("恢复时删除新建的文件"));
}

} // namespace SelfTestGroups
