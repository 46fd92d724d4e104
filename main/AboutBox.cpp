#include "main/AboutBox.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/vocabulary/LogoView.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "updater/Version.h"

namespace {

// A small window of its own with a title and a close button, never
// minimised or maximised on its own.
constexpr Qt::WindowFlags boxWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, boxWindowFlags)
{
    const QString name = QStringLiteral("qorvex 工具箱");
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("关于 ") + name);
    // It blocks nothing: the main window's close button and menus go on.
    setWindowModality(Qt::NonModal);
    // Wide enough that a window manager never cuts the title.
    setFixedWidth(320);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Palette::pageBG());
    setPalette(background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(6);
    auto *logo = new LogoView(64, this);
    if (logo->hasImage()) {
        column->addWidget(logo, 0, Qt::AlignHCenter);
        column->addSpacing(6);
    }
    auto *title = new TextLabel(name, 17, Palette::ink(), QFont::Bold, this);
    title->setObjectName(QStringLiteral("aboutName"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *version = new TextLabel(QStringLiteral("版本 ") + APP_VERSION(), 12.5, Palette::muted(),
                                  QFont::Normal, this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto *ok = new StyledButton(PrimaryButton(true), QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("aboutOkButton"));
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignRight);
    // Nothing in it grows: the window manager offers no resizing.
    setFixedHeight(sizeHint().height());
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
