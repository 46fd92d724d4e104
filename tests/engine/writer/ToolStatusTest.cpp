#include "engine/writer/ToolStatus.h"

#include <gtest/gtest.h>

namespace {

ToolStatus status(bool connected, std::optional<QString> key, std::optional<qint64> keyID)
{
    ToolStatus s;
    s.connected = connected;
    s.key = std::move(key);
    s.keyID = keyID;
    return s;
}

// The rule in its order: not connected, then the key text, then the record's id.
TEST(ToolStatusUses, MatchesByTextThenById)
{
    const QString accountKey = QStringLiteral("qx-0123456789abcdef");
    const QString otherKey = QStringLiteral("qx-fedcba9876543210");
    const struct
    {
        const char *scenario;
        ToolStatus status;
        QString key;
        qint64 id;
        bool uses;
    } cases[] = {
        {"not connected, same text", status(false, accountKey, 42), accountKey, 42, false},
        {"not connected, same id", status(false, std::nullopt, 42), accountKey, 42, false},
        {"same text, other id", status(true, accountKey, 7), accountKey, 42, true},
        {"same text, no id", status(true, accountKey, std::nullopt), accountKey, 42, true},
        {"other text, same id", status(true, otherKey, 42), accountKey, 42, false},
        {"empty text is a text", status(true, QString(), 42), accountKey, 42, false},
        {"sealed, same id", status(true, std::nullopt, 42), accountKey, 42, true},
        {"sealed, other id", status(true, std::nullopt, 42), accountKey, 43, false},
        {"nothing known", status(true, std::nullopt, std::nullopt), accountKey, 42, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.status.uses(c.key, c.id), c.uses) << c.scenario;
}

// The empty status is what a never-read tool shows.
TEST(ToolStatusUses, EmptyStatus)
{
    const ToolStatus empty;
    EXPECT_FALSE(empty.connected);
    EXPECT_EQ(empty, status(false, std::nullopt, std::nullopt));
    EXPECT_FALSE(empty.keyMasked || empty.otherHost || empty.configuredBase);
}

} // namespace
