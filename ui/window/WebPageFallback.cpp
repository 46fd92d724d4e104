/*
 * Builds the page shown in place of a web view: the page's title and address, the given reason as
 * a wrapping note, and a button that passes the page's address to openURL. Widgets stack top-down
 * in a vertical layout, and a trailing stretch keeps them at the top of the page.
 */
#include "ui/window/WebPageFallback.h"

#include <QVBoxLayout>

#include "engine/platform/Desktop.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"

WebPageFallback::WebPageFallback(WebPage page, const QString &reason, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("webPageFallback"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 30, 28, 22);
    layout->setSpacing(14);

    auto *title = new TextLabel(WebPages::title(page), 22, Palette::ink(), QFont::Bold, this);
    title->setObjectName(QStringLiteral("pageTitle"));
    auto *address =
        new TextLabel(WebPages::address(page), 12, Palette::muted(), QFont::Normal, this);
    address->setObjectName(QStringLiteral("pageSubtitle"));
    auto *note = new TextLabel(reason, 13, Palette::muted(), QFont::Normal, this);
    note->setObjectName(QStringLiteral("webFallbackNote"));
    // Wrapping lets a long reason flow onto several lines instead of widening the page.
    note->setWrapping(true);
    auto *open = new StyledButton(SecondaryButton(true), QStringLiteral("在浏览器打开"), this);
    open->setObjectName(QStringLiteral("openInBrowserButton"));
    open->setSymbol(QStringLiteral("safari"));
    // Reads the stored m_page rather than the constructor argument, so the lambda only needs to
    // capture this.
    connect(open, &StyledButton::clicked, this, [this] { openURL(WebPages::address(m_page)); });

    layout->addWidget(title);
    layout->addWidget(address);
    layout->addSpacing(8);
    layout->addWidget(note);
    // Left-aligned so the button keeps its hint width instead of stretching across the column.
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch(1);
}
