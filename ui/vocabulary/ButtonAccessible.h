#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

// One of the application's own buttons as assistive tools meet it: named by
// its accessible name or else its text, pressed by its press action, and
// described only by what it sets as its description. Its tooltip is never
// read again as a description: it either names the button or says less
// than the name does ("复制完整密钥" under "复制 我的密钥 的完整密钥").
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton *button,
                              QAccessible::Role role = QAccessible::Button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

    // Serves every button of the class named (its own class, as moc names it).
    static void serve(const char *className);

protected:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    // Said after the name when the button sets no description; nothing here.
    virtual QString description() const;
};
