#include "ui/vocabulary/LogoView.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>

namespace {

QPixmap findImage(int side)
{
    for (const QString &name : {QStringLiteral(":/AppIcon.png"), QStringLiteral(":/AppIcon")}) {
        if (QFile::exists(name))
            return QPixmap(name);
    }
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QPixmap() : icon.pixmap(side * 2, side * 2);
}

} // namespace

LogoView::LogoView(int side, QWidget *parent)
    : QWidget(parent)
    , m_image(findImage(side))
{
    setObjectName(QStringLiteral("logo"));
    if (m_image.isNull())
        setFixedSize(0, 0);
    else
        setFixedSize(side, side);
    setVisible(!m_image.isNull());
}

void LogoView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_image);
}
