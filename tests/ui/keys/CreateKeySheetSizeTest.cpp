#include <QJsonObject>

#include "tests/ui/ViewFixture.h"
#include "ui/keys/CreateKeySheet.h"

namespace {

class CreateKeySheetSizeTest : public ViewTest
{};

// The sheet is shown at its whole size before the groups arrive, as a
// tiling compositor keeps the size a window was first shown with: the list
// that arrives never makes it grow, and a full list fits exactly. The user
// cannot resize it either.
TEST_F(CreateKeySheetSizeTest, FullSizeBeforeTheGroupsArrive)
{
    for (const int count : {2, 14}) {
        SCOPED_TRACE(count);
        service.groups() = {};
        for (int id = 1; id <= count; ++id)
            service.groups().append(
                QJsonObject{{QStringLiteral("id"), id},
                            {QStringLiteral("name"), QStringLiteral("分组 %1").arg(id)},
                            {QStringLiteral("platform"), QStringLiteral("anthropic")}});
        AppModel &model = loggedInModel();
        ASSERT_TRUE(model.groups().isEmpty());
        CreateKeySheet sheet(model, std::nullopt);
        sheet.show();
        const QSize first = sheet.size();
        EXPECT_EQ(sheet.minimumSize(), sheet.maximumSize());
        ASSERT_TRUE(waitUntil([&] { return model.groups().size() == count; }));
        settle(&sheet);
        EXPECT_EQ(sheet.width(), first.width());
        EXPECT_LE(sheet.height(), first.height());
        if (count > 10) {
            EXPECT_EQ(sheet.height(), first.height());
        }
        EXPECT_EQ(sheet.minimumSize(), sheet.maximumSize());
    }
}

} // namespace
