#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/SymbolLabel.h"

#include <algorithm>
#include <array>

#include "ui/vocabulary/Fonts.h"

namespace Symbols {

namespace {

struct Entry
{
    const char16_t *name;
    const char16_t *materialName;
    char16_t codepoint;
};

// Sorted by symbol name. The codepoints are those of the Material Icons
// font's codepoints list; a test checks both against the installed font.
constexpr std::array<Entry, 41> table{{
    {u"arrow.clockwise", u"refresh", 0xe5d5},
    {u"arrow.down.app.fill", u"install_desktop", 0xeb71},
    {u"arrow.down.circle", u"arrow_circle_down", 0xf181},
    {u"arrow.up.right", u"north_east", 0xf1e1},
    {u"arrow.uturn.backward", u"undo", 0xe166},
    {u"bolt", u"bolt", 0xea0b},
    {u"book", u"menu_book", 0xea19},
    {u"brain", u"psychology", 0xea4a},
    {u"bubble.left.and.bubble.right", u"forum", 0xe0bf},
    {u"checkmark", u"check", 0xe5ca},
    {u"checkmark.circle.fill", u"check_circle", 0xe86c},
    {u"chevron.down", u"expand_more", 0xe5cf},
    {u"chevron.left", u"chevron_left", 0xe5cb},
    {u"chevron.left.forwardslash.chevron.right", u"code", 0xe86f},
    {u"chevron.up", u"expand_less", 0xe5ce},
    {u"circle", u"radio_button_unchecked", 0xe836},
    {u"cloud", u"cloud", 0xe2bd},
    {u"doc.on.doc", u"content_copy", 0xe14d},
    {u"doc.text", u"description", 0xe873},
    {u"ellipsis", u"more_horiz", 0xe5d3},
    {u"exclamationmark.triangle.fill", u"warning", 0xe002},
    {u"folder", u"folder", 0xe2c7},
    {u"info.circle.fill", u"info", 0xe88e},
    {u"key", u"key", 0xe73c},
    {u"key.fill", u"vpn_key", 0xe0da},
    {u"key.slash", u"key_off", 0xeb84},
    {u"largecircle.fill.circle", u"radio_button_checked", 0xe837},
    {u"link", u"link", 0xe157},
    {u"macwindow", u"web_asset", 0xe069},
    {u"person.badge.key", u"manage_accounts", 0xf02e},
    {u"person.crop.circle", u"account_circle", 0xe853},
    {u"person.crop.circle.badge.questionmark", u"no_accounts", 0xf03e},
    {u"play.circle", u"play_circle_outline", 0xe039},
    {u"plus", u"add", 0xe145},
    {u"safari", u"explore", 0xe87a},
    {u"sparkles", u"auto_awesome", 0xe65f},
    {u"square.and.arrow.down", u"file_download", 0xe2c4},
    {u"terminal", u"terminal", 0xeb8e},
    {u"waveform", u"graphic_eq", 0xe1b8},
    {u"xmark", u"close", 0xe5cd},
    {u"yensign.circle", u"currency_yen", 0xeafb},
}};

} // namespace

std::optional<Glyph> glyph(const QString &name)
{
    const auto found = std::lower_bound(
        table.begin(), table.end(), name,
        [](const Entry &entry, const QString &wanted) { return QStringView(entry.name) < wanted; });
    if (found == table.end() || QStringView(found->name) != name)
        return std::nullopt;
    return Glyph{QString::fromUtf16(found->materialName), found->codepoint};
}

QString text(const QString &name)
{
    const std::optional<Glyph> found = glyph(name);
    return found ? QString(QChar(found->codepoint)) : QString();
}

QStringList names()
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(table.size()));
    for (const Entry &entry : table)
        result.append(QString::fromUtf16(entry.name));
    return result;
}

QString fontFamily()
{
    return QStringLiteral("Material Icons");
}

QFont font(qreal size)
{
    QFont result(fontFamily());
    result.setPointSizeF(Fonts::pointSize(size));
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

QFont inheritingFont()
{
    QFont result;
    result.setFamilies({fontFamily()});
    return result;
}

} // namespace Symbols
