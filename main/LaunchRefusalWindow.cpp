#include "main/LaunchRefusalWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

LaunchRefusalWindow::LaunchRefusalWindow(const LaunchRefusal::Message &message, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("launchRefusalWindow"));
    setWindowTitle(QStringLiteral("qorvex 工具箱"));
    setAttribute(Qt::WA_QuitOnClose);
    QPalette background = palette();
    background.setColor(QPalette::Window, Palette::pageBG());
    setPalette(background);
    setAutoFillBackground(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 16);
    row->setSpacing(14);
    row->addWidget(
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 26, Palette::warn(), this),
        0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    TextLabel *heading =
        ViewText::wrapping(message.heading, 14.5, Palette::ink(), QFont::DemiBold, this);
    heading->setObjectName(QStringLiteral("launchRefusalHeading"));
    column->addWidget(heading);
    TextLabel *text = ViewText::wrapping(message.text, 12.5, Palette::ink(), QFont::Normal, this);
    text->setObjectName(QStringLiteral("launchRefusalText"));
    // The command to end the other copy can be copied from here.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    TextLabel *file = ViewText::wrapping(QStringLiteral("锁文件：") + message.file, 11,
                                         Palette::muted(), QFont::Normal, this);
    file->setObjectName(QStringLiteral("launchRefusalFile"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(file);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new StyledButton(PrimaryButton(true), QStringLiteral("好"), this);
    close->setObjectName(QStringLiteral("launchRefusalClose"));
    close->setMinimumLabelWidth(48);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    column->addSpacing(4);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    setFocusProxy(close);
    close->setFocus();
    // As high as the wrapped text needs at its width, and no more.
    constexpr int width = 440;
    setFixedSize(width, row->hasHeightForWidth() ? row->totalHeightForWidth(width)
                                                 : row->totalSizeHint().height());
}

void LaunchRefusalWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
