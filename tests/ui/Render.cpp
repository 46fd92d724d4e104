#include "tests/ui/Render.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include "ui/vocabulary/Palette.h"

void settle(QWidget *widget)
{
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    for (int round = 0; round < 3; ++round) {
        if (widget->layout())
            widget->layout()->activate();
        QApplication::processEvents();
    }
}

namespace {

QImage renderAtTwice(QWidget *widget, const QString &name)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Palette::pageBG());
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();

    const QString folder = QStringLiteral(QORVEX_RENDER_DIR);
    QDir().mkpath(folder);
    image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
}

} // namespace

QImage renderAsShown(QWidget *widget, const QString &name)
{
    return renderAtTwice(widget, name);
}

QImage renderWidget(QWidget *widget, const QString &name, QSize size)
{
    settle(widget);
    if (size.width() <= 0)
        size.setWidth(widget->sizeHint().width());
    if (size.height() <= 0)
        size.setHeight(widget->hasHeightForWidth() ? widget->heightForWidth(size.width())
                                                   : widget->sizeHint().height());
    widget->resize(size);
    settle(widget);
    return renderAtTwice(widget, name);
}

QColor pixelAt(const QImage &image, QPointF point)
{
    return image.pixelColor((point * image.devicePixelRatio()).toPoint());
}
