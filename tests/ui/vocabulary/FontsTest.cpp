#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "ui/vocabulary/Fonts.h"

namespace {

// The family of each run of glyphs the font lays `text` out with.
QStringList runFamilies(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

} // namespace

// Chinese in monospaced text comes from the face the body text uses, so the
// window opens no CJK face of its own for it; Latin stays monospaced.
TEST(FontsTest, MonospacedChineseUsesTheBodyCjkFace)
{
    for (qreal size : {11.5, 12.0, 13.0}) {
        const QStringList families =
            runFamilies(Fonts::monospace(size), QStringLiteral("~/.zshrc 第 2 行：export"));
        EXPECT_TRUE(families.contains(Fonts::monospaceFamilies().constFirst())) << size;
        EXPECT_TRUE(families.contains(Fonts::families().at(1))) << size;
        EXPECT_EQ(families.size(), 2) << families.join(u',').toStdString();
    }
}
