/*
 * Keeps one process-wide maker in a function-local static and sends every web page request through
 * it, building a centred placeholder from the page's title and address when none is set.
 */
#include "ui/window/WebPageFactory.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"

namespace {

WebPageFactory::Maker &registeredMaker()
{
    // Created on first use, so setMaker works whenever it is called.
    static WebPageFactory::Maker maker;
    return maker;
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    result->setAlignment(Qt::AlignCenter);
    return result;
}

} // namespace

void WebPageFactory::setMaker(Maker maker)
{
    registeredMaker() = std::move(maker);
}

QWidget *WebPageFactory::make(WebPage page, AppModel &model, QWidget *parent)
{
    // An empty std::function tests false, so clearing the maker falls back to the placeholder.
    if (const Maker &maker = registeredMaker())
        return maker(page, model, parent);
    return placeholder(page, parent);
}

QWidget *WebPageFactory::placeholder(WebPage page, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("webPlaceholder"));
    auto *layout = new QVBoxLayout(view);
    // The stretches above and below centre the two labels vertically in the view.
    layout->addStretch();
    layout->addWidget(
        label(WebPages::title(page), Fonts::system(17, QFont::Bold), Palette::ink(), view));
    layout->addWidget(label(WebPages::address(page), Fonts::system(12.5), Palette::muted(), view));
    layout->addStretch();
    return view;
}
