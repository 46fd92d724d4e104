#pragma once

#include <QWidget>

class TextLabel;

// The header of the tool pages and the keys page: title and subtitle on the
// left, a trailing view on the right, on a translucent white band with a
// hairline at its bottom.
class PageHeader final : public QWidget
{
    Q_OBJECT

public:
    // `trailing` may be null; the header takes ownership of it.
    explicit PageHeader(const QString &title, const QString &subtitle, QWidget *trailing = nullptr,
                        QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PageHeader)

    QWidget *trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_trailing = nullptr;
};
