#pragma once

#include <QWidget>

#include "engine/catalogue/Settings.h"

class QScrollArea;

// The container of a page: a vertical scroll view around the content. In
// snapshot mode nothing scrolls: the content sits at the top at its natural
// height and whatever does not fit is cut off by the window.
class PageScroll final : public QWidget
{
    Q_OBJECT

public:
    explicit PageScroll(QWidget *content, bool snapshot = SNAPSHOT_MODE(),
                        QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PageScroll)

    QWidget *content() const { return m_content; }
    // The scroll view; nothing in snapshot mode.
    QScrollArea *scrollArea() const { return m_scrollArea; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeFixedContent();

    QWidget *m_content = nullptr;
    QScrollArea *m_scrollArea = nullptr;
};
