/*
 * Checks how StatusPill turns a ToolStatus into its look (state, label, optional key detail and
 * three colours) through the static StatusPill::look, and that a live pill relabels itself when
 * setStatus is called. The first test runs a table of cases through look() alone; the second
 * builds the widget and inspects its statusLabel and statusKey children.
 */
#include "ui/toolpage/StatusPill.h"

#include <QLabel>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "ui/vocabulary/Palette.h"

namespace {

// Builds a status marked connected with the given configured base and masked key, leaving every
// other field at its default; cases that also need otherHost set it on the result afterwards.
ToolStatus connectedTo(std::optional<QString> base, std::optional<QString> masked)
{
    ToolStatus status;
    status.connected = true;
    status.configuredBase = std::move(base);
    status.keyMasked = std::move(masked);
    return status;
}

} // namespace

// Every state of the pill: its words, its dot, fill and border.
TEST(StatusPillTest, TextsAndColoursByState)
{
    using State = StatusPill::Look::State;
    // The expected colours include palette colours at reduced alpha: a not-connected dot is muted
    // at half opacity, and a connected border is ok at a quarter.
    QColor halfMuted = Palette::muted();
    halfMuted.setAlphaF(0.5F);
    QColor quarterOk = Palette::ok();
    quarterOk.setAlphaF(0.25F);
    // Not connected but using another host; otherButConnected puts the same host on a connected
    // status, so the last case shows that connected outranks otherHost.
    ToolStatus other;
    other.otherHost = QStringLiteral("api.elsewhere.dev");
    ToolStatus otherButConnected = connectedTo(std::nullopt, std::nullopt);
    otherButConnected.otherHost = QStringLiteral("api.elsewhere.dev");

    struct Case
    {
        const char *name;
        ToolStatus status;
        State state;
        QString label;
        std::optional<QString> detail;
        QColor dot, fill, stroke;
    };
    // The custom host case shows that the label drops the scheme and trailing slash and lowercases
    // the host; a base with no host falls back to the same label as no base at all. A detail
    // appears only with a masked key, prefixed by a separator.
    const QList<Case> cases{
        {"no entry", ToolStatus{}, State::notConnected, QStringLiteral("尚未接入"), std::nullopt,
         halfMuted, Qt::white, Palette::line()},
        {"site host", connectedTo(defaultSite(), QStringLiteral("qx-ab...wxyz")), State::connected,
         QStringLiteral("已接入 qorvex"), QStringLiteral("· qx-ab...wxyz"), Palette::ok(),
         Palette::okSoft(), quarterOk},
        {"no base", connectedTo(std::nullopt, std::nullopt), State::connected,
         QStringLiteral("已接入 qorvex"), std::nullopt, Palette::ok(), Palette::okSoft(),
         quarterOk},
        {"custom host", connectedTo(QStringLiteral("https://Relay.Example.ORG/"), std::nullopt),
         State::connected, QStringLiteral("已接入 relay.example.org"), std::nullopt, Palette::ok(),
         Palette::okSoft(), quarterOk},
        {"base without host", connectedTo(QStringLiteral("not an address"), std::nullopt),
         State::connected, QStringLiteral("已接入 qorvex"), std::nullopt, Palette::ok(),
         Palette::okSoft(), quarterOk},
        {"other host", other, State::otherHost, QStringLiteral("当前使用：api.elsewhere.dev"),
         std::nullopt, Palette::warn(), Palette::warnSoft(), Palette::line()},
        {"connected wins", otherButConnected, State::connected, QStringLiteral("已接入 qorvex"),
         std::nullopt, Palette::ok(), Palette::okSoft(), quarterOk},
    };
    for (const Case &c : cases) {
        // All cases share one loop, so the trace tags any failure with the case name.
        SCOPED_TRACE(c.name);
        const StatusPill::Look look = StatusPill::look(c.status);
        EXPECT_EQ(look.state, c.state);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.detail, c.detail);
        EXPECT_EQ(look.dot, c.dot);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.stroke, c.stroke);
    }
}

// The widget follows a new status: the key text comes and goes with it.
TEST(StatusPillTest, WidgetFollowsTheStatus)
{
    // An empty status starts the key label hidden; a status with a masked key shows it, and the
    // label takes the ok colour as its WindowText.
    StatusPill pill(ToolStatus{});
    auto *label = pill.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *key = pill.findChild<QLabel *>(QStringLiteral("statusKey"));
    EXPECT_EQ(label->text(), QStringLiteral("尚未接入"));
    EXPECT_TRUE(key->isHidden());
    pill.setStatus(connectedTo(std::nullopt, QStringLiteral("qx-ab...wxyz")));
    EXPECT_EQ(label->text(), QStringLiteral("已接入 qorvex"));
    EXPECT_FALSE(key->isHidden());
    EXPECT_EQ(key->text(), QStringLiteral("· qx-ab...wxyz"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Palette::ok());
}
