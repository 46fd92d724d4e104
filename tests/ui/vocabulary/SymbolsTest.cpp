#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "account/model/WebPage.h"
#include "engine/catalogue/Tool.h"
#include "ui/vocabulary/Symbols.h"

namespace {

// Every symbol name the views' sources pass to a symbol call: the text
// literals of each statement that calls setSymbol, SymbolLabel, IconTile and
// the like (ternaries included).
QSet<QString> symbolNamesInSources()
{
    QSet<QString> names;
    static const QRegularExpression call(
        QStringLiteral(R"re((?:[Ss]ymbol|IconTile)\w*\(([^;]*))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9.]*)")re"));
    for (const QString &folder : {QStringLiteral("ui"), QStringLiteral("webconsole")}) {
        QDirIterator files(QStringLiteral(QORVEX_SOURCE_DIR "/") + folder,
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &statement : call.globalMatch(source))
                for (const QRegularExpressionMatch &name :
                     literal.globalMatch(statement.captured(1)))
                    names.insert(name.captured(1));
        }
    }
    return names;
}

} // namespace

// Every symbol the catalogue and the views name has a glyph; an unknown name
// draws nothing.
TEST(SymbolsTest, EveryNameInUseHasAGlyph)
{
    QSet<QString> used = symbolNamesInSources();
    // The scan sees the views' calls.
    EXPECT_TRUE(used.contains(QStringLiteral("key.fill")));
    EXPECT_TRUE(used.contains(QStringLiteral("doc.on.doc")));
    EXPECT_TRUE(used.contains(QStringLiteral("largecircle.fill.circle")));
    EXPECT_TRUE(used.contains(QStringLiteral("square.and.arrow.down")));
    for (Tool tool : Tools::allCases)
        used.insert(Tools::symbol(tool));
    for (WebPage page : WebPages::allCases)
        used.insert(WebPages::symbol(page));
    for (const QString &name : used)
        EXPECT_TRUE(Symbols::glyph(name).has_value()) << name.toStdString();
    EXPECT_FALSE(Symbols::glyph(QStringLiteral("no.such.symbol")).has_value());
    EXPECT_TRUE(Symbols::text(QStringLiteral("no.such.symbol")).isEmpty());
}

// The table's codepoints are those of the font's codepoints list, and the
// installed font draws every one of them.
TEST(SymbolsTest, TableMatchesTheInstalledFont)
{
    const QRawFont font = QRawFont::fromFont(Symbols::font(16));
    ASSERT_TRUE(font.isValid());
    ASSERT_EQ(font.familyName(), Symbols::fontFamily());

    QFile list(
        QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    QHash<QString, char16_t> codepoints;
    if (list.open(QIODevice::ReadOnly)) {
        static const QRegularExpression entry(
            QStringLiteral(R"re("([a-z0-9_]+)":\s*([0-9a-f]+))re"));
        for (const QRegularExpressionMatch &match :
             entry.globalMatch(QString::fromUtf8(list.readAll())))
            codepoints.insert(match.captured(1), char16_t(match.captured(2).toUInt(nullptr, 16)));
    }
    for (const QString &name : Symbols::names()) {
        const Symbols::Glyph glyph = *Symbols::glyph(name);
        EXPECT_TRUE(font.supportsCharacter(QChar(glyph.codepoint))) << name.toStdString();
        if (!codepoints.isEmpty()) {
            EXPECT_EQ(codepoints.value(glyph.materialName), glyph.codepoint) << name.toStdString();
        }
    }
}
