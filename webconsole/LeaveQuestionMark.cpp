#include "webconsole/LeaveQuestionMark.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

constexpr const char *engineContext = "QWebEnginePage";
constexpr const char *engineQuestion =
    "Are you sure you want to leave this page? Changes that you made may not be saved.";

} // namespace

LeaveQuestionMark::LeaveQuestionMark(QObject *parent)
    : QTranslator(parent)
{}

QString &LeaveQuestionMark::mark()
{
    static QString secret;
    return secret;
}

void LeaveQuestionMark::install()
{
    if (!mark().isEmpty() || !QCoreApplication::instance())
        return;
    QString secret = QStringLiteral("leave-question-");
    for (int i = 0; i < 4; ++i)
        secret += QString::number(QRandomGenerator::system()->generate(), 16);
    mark() = secret;
    QCoreApplication::installTranslator(new LeaveQuestionMark(QCoreApplication::instance()));
}

bool LeaveQuestionMark::matches(const QString &message)
{
    return !mark().isEmpty() && message == mark();
}

QString LeaveQuestionMark::translate(const char *context, const char *sourceText, const char *,
                                     int) const
{
    if (qstrcmp(context, engineContext) == 0 && qstrcmp(sourceText, engineQuestion) == 0)
        return mark();
    // Nothing else: the next translator answers.
    return {};
}
