#pragma once

#include <QPixmap>
#include <QWidget>

// The application icon in a square of the given side: the "AppIcon" resource,
// else the application's own icon; without either it draws nothing and takes
// no space.
class LogoView final : public QWidget
{
    Q_OBJECT

public:
    explicit LogoView(int side, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LogoView)

    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
};
