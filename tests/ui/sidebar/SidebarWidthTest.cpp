#include "ui/sidebar/SidebarWidth.h"

#include <QSettings>

#include <gtest/gtest.h>

// A drag moves the width from where it started and stays within 200...420.
TEST(SidebarWidthTest, DragClampsToTheRange)
{
    struct Case
    {
        double start, translation, expected;
    };
    for (const Case &c : {Case{250, 500, 420}, Case{250, -500, 200}, Case{250, 30, 280},
                          Case{100, 5, 200}, Case{100, 150, 250}, Case{250, 170, 420}}) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.translation);
        EXPECT_DOUBLE_EQ(SidebarWidth::dragged(c.start, c.translation), c.expected);
    }
}

// Absent: 250. Stored: read back as stored, even outside the drag range.
TEST(SidebarWidthTest, StoredWidthIsReadAsStored)
{
    QSettings().remove(QStringLiteral("sidebarWidth"));
    EXPECT_DOUBLE_EQ(SidebarWidth::load(), 250);
    SidebarWidth::save(100);
    EXPECT_DOUBLE_EQ(QSettings().value(QStringLiteral("sidebarWidth")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(SidebarWidth::load(), 100);
    SidebarWidth::save(312.5);
    EXPECT_DOUBLE_EQ(SidebarWidth::load(), 312.5);
    QSettings().remove(QStringLiteral("sidebarWidth"));
}
