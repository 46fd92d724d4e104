#pragma once

#include <QLineEdit>
#include <QMarginsF>

// A borderless text field on a white rounded rectangle (radius 9) stroked
// with `line`: the input look of the login card and the paste row.
class InputField final : public QLineEdit
{
    Q_OBJECT

public:
    // `padding` is the distance from the outline to the text.
    explicit InputField(const QString &placeholder, const QFont &font, QMarginsF padding,
                        bool secure = false, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(InputField)
};
