#pragma once

#include <QString>
#include <QTranslator>

// Qt's web engine hands a page's leave-page question to javaScriptConfirm,
// the call a page's own confirm() reaches with any text it likes; only the
// text tells them apart, and the engine words it through the application's
// translators each time. This translator words it as a secret of this
// process, so no page can word a confirm() to pass for the question.
class LeaveQuestionMark final : public QTranslator
{
    Q_OBJECT

public:
    // Installed once, ahead of the translators installed before it.
    static void install();
    // Whether the text is the engine's question, as this process words it.
    static bool matches(const QString &message);

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    explicit LeaveQuestionMark(QObject *parent);

    static QString &mark();
};
