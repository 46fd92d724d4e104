#pragma once

#include <exception>
#include <functional>

#include <QString>

// Counts and prints the checks of one self-test run: "== " headers, one
// "  ok  " or "  FAIL " line per check, and the summary. A failed check never
// stops the run.
class SelfTestHarness final
{
public:
    using Print = std::function<void(const QString &line)>;

    explicit SelfTestHarness(Print print);
    Q_DISABLE_COPY_MOVE(SelfTestHarness)

    void header(const QString &title);
    void check(bool ok, const QString &name);
    int failures() const { return m_failures; }

    // Runs a writer call; a thrown error becomes one failed check named by
    // the lead-in and the error's text. Returns whether the call succeeded.
    template <typename Call> bool guarded(Call &&call, const QString &leadIn = {})
    {
        try {
            call();
            return true;
        } catch (...) {
            check(false, leadIn + errorText(std::current_exception()));
            return false;
        }
    }

    // Runs a writer call and ignores its failure.
    template <typename Call> static bool silent(Call &&call)
    {
        try {
            call();
            return true;
        } catch (...) {
            return false;
        }
    }

    // An empty line, then "全部通过" or "失败 N 项".
    void summary();

    // The user-visible text of an error in flight.
    static QString errorText(const std::exception_ptr &error);

private:
    Print m_print;
    int m_failures = 0;
};
