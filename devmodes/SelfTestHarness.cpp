/*
 * Implements the harness's printing: headers, one ok or FAIL line per check, and a closing summary
 * driven by the failure count that check keeps.
 */
#include "devmodes/SelfTestHarness.h"

#include <stdexcept>
#include <utility>

#include "engine/writer/FileError.h"

SelfTestHarness::SelfTestHarness(Print print)
    : m_print(std::move(print))
{}

void SelfTestHarness::header(const QString &title)
{
    m_print(QStringLiteral("== ") + title);
}

void SelfTestHarness::check(bool ok, const QString &name)
{
    if (ok) {
        m_print(QStringLiteral("  ok  ") + name);
        return;
    }
    // The count grows before the line is printed, and summary reads only this count.
    ++m_failures;
    m_print(QStringLiteral("  FAIL ") + name);
}

void SelfTestHarness::summary()
{
    m_print(QString());
    if (m_failures == 0)
        m_print(QStringLiteral("全部通过"));
    else
        m_print(QStringLiteral("失败 ") + QString::number(m_failures) + QStringLiteral(" 项"));
}

QString SelfTestHarness::errorText(const std::exception_ptr &error)
{
    try {
        // Rethrowing lets the catch clauses pick the text by type. A FileError is tried first and
        // gives its own message. Any other std::exception gives what() decoded as UTF-8, and
        // anything else gives a fixed text.
        std::rethrow_exception(error);
    } catch (const FileError &fileError) {
        return fileError.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}
