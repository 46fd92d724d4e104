#include "ui/vocabulary/MenuLook.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"

namespace {

// The application's style, with the tooltip's panel white with a `line`
// border; the stock panel borders it in the text colour.
class ToolTipPanelStyle final : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_PanelTipLabel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setPen(Palette::line());
        painter->setBrush(Qt::white);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
};

} // namespace

namespace MenuLook {

void apply(QWidget *menuBarOrMenu)
{
    // The bar's menus are its children, so the rules reach them too.
    menuBarOrMenu->setStyleSheet(
        QStringLiteral(
            "QMenuBar { background: %1; color: %3; border-bottom: 1px solid %2; }"
            " QMenuBar::item { background: transparent; padding: 4px 10px; border-radius: 6px; }"
            " QMenuBar::item:selected, QMenuBar::item:pressed { background: %4; color: %5; }"
            " QMenu { background: white; color: %3; border: 1px solid %2; padding: 5px; }"
            " QMenu::item { padding: 6px 22px 6px 12px; border-radius: 6px; background: "
            "transparent; }"
            " QMenu::item:selected { background: %4; color: %5; }"
            " QMenu::item:disabled { color: %6; }"
            " QMenu::separator { height: 1px; background: %2; margin: 5px 8px; }")
            .arg(Palette::pageBG().name(), Palette::line().name(), Palette::ink().name(),
                 Palette::brandSoft().name(), Palette::brand().name(), Palette::muted().name()));
}

void installToolTips()
{
    QPalette palette = QToolTip::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ToolTipBase, Qt::white);
        palette.setColor(group, QPalette::ToolTipText, Palette::ink());
    }
    QToolTip::setPalette(palette);
    QToolTip::setFont(Fonts::system(12));
    if (dynamic_cast<ToolTipPanelStyle *>(QApplication::style()) == nullptr)
        QApplication::setStyle(new ToolTipPanelStyle);
}

} // namespace MenuLook
