/*
 * Checks two pure helpers of UpdateSheet without building a widget: percent, which turns a
 * progress fraction into a whole percentage by truncation, and controls, which lists the button
 * row for each updater phase in order.
 */
#include "ui/update/UpdateSheet.h"

#include <gtest/gtest.h>

// Percentages are truncated, never rounded up.
TEST(UpdateSheetControlsTest, PercentTruncates)
{
    EXPECT_EQ(UpdateSheet::percent(0.42), 42);
    // A fraction of 0.999 gives 99, so 100 shows only for a complete download.
    EXPECT_EQ(UpdateSheet::percent(0.999), 99);
    EXPECT_EQ(UpdateSheet::percent(1.0), 100);
    EXPECT_EQ(UpdateSheet::percent(0), 0);
}

// Each phase's controls, left to right.
TEST(UpdateSheetControlsTest, ControlsByPhase)
{
    using C = UpdateSheet::Control;
    using P = Updater::Phase;
    EXPECT_EQ(UpdateSheet::controls(P::idle()), (QList<C>{C::skip, C::later, C::update}));
    EXPECT_EQ(UpdateSheet::controls(P::failed(QStringLiteral("x"))),
              (QList<C>{C::skip, C::downloadPage, C::later, C::retry}));
    EXPECT_EQ(UpdateSheet::controls(P::manual(QStringLiteral("x"))), QList<C>{C::ok});
    EXPECT_EQ(UpdateSheet::controls(P::downloading(0.5)),
              (QList<C>{C::skip, C::later, C::updating}));
    EXPECT_EQ(UpdateSheet::controls(P::installing()), (QList<C>{C::skip, C::later, C::updating}));
}
