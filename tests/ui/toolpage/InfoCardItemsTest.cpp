#include "ui/toolpage/InfoCard.h"

#include <gtest/gtest.h>

// The action row's items for each combination that matters.
TEST(InfoCardItemsTest, ItemsByInstalledConnectedAndRecord)
{
    using I = InfoCard::Item;
    struct Case
    {
        const char *name;
        bool installed, connected, installCommand, backup;
        QList<I> expected;
    };
    const QList<Case> cases{
        {"missing, command",
         false,
         false,
         true,
         false,
         {I::install, I::notInstalledNote, I::recheck, I::reveal}},
        {"missing, download",
         false,
         false,
         false,
         false,
         {I::download, I::notInstalledNote, I::recheck, I::reveal}},
        {"missing but connected: never launch",
         false,
         true,
         true,
         true,
         {I::install, I::notInstalledNote, I::recheck, I::reveal, I::restore}},
        {"installed, connected", true, true, false, false, {I::launch, I::reveal}},
        {"installed, not connected", true, false, true, false, {I::reveal}},
        {"installed, not connected, record", true, false, true, true, {I::reveal, I::restore}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InfoCard::items(c.installed, c.connected, c.installCommand, c.backup),
                  c.expected);
    }
}
