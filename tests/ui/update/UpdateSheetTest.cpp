/*
 * Widget tests of UpdateSheet and VersionRow driven through Updater objects set by hand. Each test
 * chooses the offered update and the updater's phase, builds the widget, lets it settle and finds
 * children by object name. Several tests change the phase after the sheet is built, because the
 * sheet must follow phase changes live: its text, colours, enabled buttons, focus, size and paint
 * rate are checked as the phase moves. VersionRow instead uses an Updater pointed at the fixture's
 * service, with a scripted slow failing reply.
 */
#include "ui/update/UpdateSheet.h"

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/update/VersionRow.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"
#include "updater/Version.h"

namespace {

// A fixed offer of version 2.4.0 with a download URL and page; the notes default to empty, and
// with no notes the sheet builds no notes panel.
UpdateInfo info(QStringList notes = {})
{
    UpdateInfo update;
    update.version = QStringLiteral("2.4.0");
    update.notes = std::move(notes);
    update.url = QUrl(QStringLiteral("https://dl.example/qorvex-toolbox-2.4.0.dmg"));
    update.page = QStringLiteral("https://dl.example/download");
    return update;
}

// The object names of the button row's enabled and disabled controls.
QStringList controls(const UpdateSheet &sheet, bool enabled)
{
    QStringList names;
    const QWidget *row = sheet.findChild<QWidget *>(QStringLiteral("updateButtons"));
    // findChildren searches the whole row, and callers compare the result as an ordered list. A
    // button counts only if it is visible within the row, which leaves out hidden controls that
    // belong to other phases.
    for (const QAbstractButton *button : row->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(row) && button->isEnabled() == enabled)
            names << button->objectName();
    }
    return names;
}

} // namespace

class UpdateSheetTest : public ViewTest
{
protected:
    Updater updater;
};

// Every phase's status line and controls, live as the phase changes.
TEST_F(UpdateSheetTest, EveryPhase)
{
    // Idle phase with an offer and no notes.
    updater.setAvailable(info());
    UpdateSheet sheet(updater);
    settle(&sheet);
    // The sheet has a fixed width of 440.
    EXPECT_EQ(sheet.width(), 440);
    EXPECT_EQ(child<QLabel>(&sheet, QStringLiteral("updateVersions"))->text(),
              QStringLiteral("当前 ") + APP_VERSION() + QStringLiteral("  →  最新 2.4.0"));
    // With no notes the panel does not exist at all, rather than being hidden.
    EXPECT_EQ(sheet.findChild<QWidget *>(QStringLiteral("updateNotes")), nullptr);
    EXPECT_EQ(controls(sheet, true),
              (QStringList{QStringLiteral("skipButton"), QStringLiteral("laterButton"),
                           QStringLiteral("updateButton")}));
    renderWidget(&sheet, QStringLiteral("UpdateSheet-idle"));

    struct Download
    {
        double fraction;
        QString text;
    };
    // Three fractions show the truncation on the sheet itself: 0.999 reads 99%, and only 1.0 reads
    // 100%.
    for (const Download &d : {Download{0.42, QStringLiteral("正在下载… 42%")},
                              Download{0.999, QStringLiteral("正在下载… 99%")},
                              Download{1.0, QStringLiteral("正在下载… 100%")}}) {
        updater.setPhase(Updater::Phase::downloading(d.fraction));
        // The bar follows a few dozen times a second at most.
        EXPECT_TRUE(waitUntil([&] {
            return child<QLabel>(&sheet, QStringLiteral("updateStatusText"))->text() == d.text;
        }));
        auto *bar = child<QProgressBar>(&sheet, QStringLiteral("updateProgress"));
        // The bar's value is the fraction scaled to its maximum and truncated; with a maximum of
        // 1000, 0.42 gives 420.
        EXPECT_EQ(bar->value(), static_cast<int>(d.fraction * bar->maximum()));
        // While downloading, every control stays shown but disabled, and updatingButton takes the
        // place of updateButton.
        EXPECT_EQ(controls(sheet, true), QStringList{});
        EXPECT_EQ(controls(sheet, false),
                  (QStringList{QStringLiteral("skipButton"), QStringLiteral("laterButton"),
                               QStringLiteral("updatingButton")}));
    }
    renderWidget(&sheet, QStringLiteral("UpdateSheet-downloading"));
    // While busy nothing closes the sheet, Escape included.
    sheet.reject();
    EXPECT_TRUE(sheet.isVisible());

    // A failure enables the row again and adds the download page button; the message appears as
    // given, in the danger colour.
    updater.setPhase(Updater::Phase::failed(QStringLiteral("下载失败：服务器返回 404")));
    QCoreApplication::processEvents();
    auto *failed = child<TextLabel>(&sheet, QStringLiteral("updateStatusText"));
    EXPECT_EQ(failed->text(), QStringLiteral("下载失败：服务器返回 404"));
    EXPECT_EQ(failed->color(), Palette::danger());
    EXPECT_EQ(controls(sheet, true),
              (QStringList{QStringLiteral("skipButton"), QStringLiteral("downloadPageButton"),
                           QStringLiteral("laterButton"), QStringLiteral("retryButton")}));

    // A two-line manual message: the status label must grow to at least two lines of its font, and
    // only the ok button remains.
    updater.setPhase(Updater::Phase::manual(
        QStringLiteral("第一行说明\n已为你打开安装包：请把它拖到「应用程序」里。")));
    QCoreApplication::processEvents();
    auto *manual = child<TextLabel>(&sheet, QStringLiteral("updateStatusText"));
    EXPECT_EQ(manual->color(), Palette::warn());
    EXPECT_GE(manual->height(), 2 * manual->fontMetrics().height());
    EXPECT_EQ(controls(sheet, true), QStringList{QStringLiteral("okButton")});
    renderWidget(&sheet, QStringLiteral("UpdateSheet-manual"));
    // Pressing ok dismisses the offer, so the updater stops asking for the dialog.
    clickCentre(child<QAbstractButton>(&sheet, QStringLiteral("okButton")));
    EXPECT_FALSE(updater.showDialog());
}

// Notes get their panel, one line per note.
TEST_F(UpdateSheetTest, NotesPanel)
{
    // Each note becomes its own updateNote label inside updateNotes.
    updater.setAvailable(info({QStringLiteral("新增：一键配置 MiniMax Code"),
                               QStringLiteral("修复：长地址在卡片里被截断")}));
    UpdateSheet sheet(updater);
    settle(&sheet);
    ASSERT_NE(sheet.findChild<QWidget *>(QStringLiteral("updateNotes")), nullptr);
    EXPECT_EQ(sheet.findChildren<QLabel *>(QStringLiteral("updateNote")).size(), 2);
    renderWidget(&sheet, QStringLiteral("UpdateSheet-notes"));
}

// A screen reader hears the offer when the sheet opens: the versions and the
// notes are the dialog's description, read once (not listed again below it).
TEST_F(UpdateSheetTest, OfferIsTheDescription)
{
    // The expected description is the versions line, a fixed heading and then each note, joined by
    // newlines; the accessible name is a fixed title text.
    const QStringList notes{QStringLiteral("新增：一键配置 MiniMax Code"),
                            QStringLiteral("修复：长地址在卡片里被截断")};
    updater.setAvailable(info(notes));
    UpdateSheet sheet(updater);
    settle(&sheet);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&sheet);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Dialog);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("工具箱有新版本"));
    const QString description = read->text(QAccessible::Description);
    const QString versions = child<QLabel>(&sheet, QStringLiteral("updateVersions"))->text();
    const QStringList said = QStringList{versions, QStringLiteral("更新内容")} + notes;
    EXPECT_EQ(description, said.join(u'\n'));
    QStringList below;
    // Walks the accessible tree depth first and gathers every descendant's name, to show that no
    // note is also exposed as a child; std::function lets the lambda call itself.
    const std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *node) {
        for (int i = 0; i < node->childCount(); ++i) {
            below << node->child(i)->text(QAccessible::Name);
            collect(node->child(i));
        }
    };
    collect(read);
    for (const QString &note : notes)
        EXPECT_FALSE(below.join(u'|').contains(note)) << qPrintable(below.join(u'|'));

    // An offer without notes shrinks the description on the same interface to the versions line
    // alone, so the description follows the updater live.
    updater.setAvailable(info());
    EXPECT_EQ(read->text(QAccessible::Description), versions);
}

// The version row: a chip for an available version that opens the sheet in
// idle; otherwise the link, busy while a check runs.
TEST_F(UpdateSheetTest, VersionRow)
{
    // A separate Updater that reports running 1.0.0 and fetches its manifest from the fixture's
    // service, so a real check can run.
    Updater::Options options;
    options.manifestURL = service.url() + QStringLiteral("/download/toolbox-latest.json");
    options.runningVersion = QStringLiteral("1.0.0");
    Updater checking(options);
    VersionRow row(checking);
    settle(&row);
    EXPECT_EQ(child<QLabel>(&row, QStringLiteral("versionLabel"))->text(),
              QStringLiteral("版本 ") + APP_VERSION());
    auto *link = child<QAbstractButton>(&row, QStringLiteral("checkUpdateButton"));
    EXPECT_TRUE(shows(&row, QStringLiteral("checkUpdateButton")));
    EXPECT_FALSE(shows(&row, QStringLiteral("updateChip")));
    EXPECT_EQ(link->text(), QStringLiteral("检查更新"));

    // The manifest reply is a 404 delayed by 300 ms, long enough to see the link busy and disabled
    // before the check ends.
    service.script("GET", QStringLiteral("/download/toolbox-latest.json"),
                   StandInService::Reply::raw(404, "no").after(std::chrono::milliseconds(300)));
    clickCentre(link);
    ASSERT_TRUE(waitUntil([&] { return checking.checking(); }));
    EXPECT_EQ(link->text(), QStringLiteral("检查中…"));
    EXPECT_FALSE(link->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !checking.checking(); }));
    EXPECT_EQ(link->text(), QStringLiteral("检查更新"));
    EXPECT_TRUE(link->isEnabled());

    // Setting a failed phase before the offer shows that clicking the chip resets the phase to
    // idle and asks for the dialog.
    checking.setPhase(Updater::Phase::failed(QStringLiteral("x")));
    checking.setAvailable(info());
    QCoreApplication::processEvents();
    auto *chip = child<QAbstractButton>(&row, QStringLiteral("updateChip"));
    EXPECT_TRUE(shows(&row, QStringLiteral("updateChip")));
    EXPECT_FALSE(shows(&row, QStringLiteral("checkUpdateButton")));
    EXPECT_EQ(chip->text(), QStringLiteral("有新版本 2.4.0"));
    renderWidget(&row, QStringLiteral("VersionRow-chip"), {220, 0});
    clickCentre(chip);
    EXPECT_EQ(checking.phase(), Updater::Phase::idle());
    EXPECT_TRUE(checking.showDialog());
}

// The sheet opens with the focus on its main action, never on the skip
// link (one Space press there would skip the version); after a failed
// update the focus is on 重试.
TEST_F(UpdateSheetTest, OpensOnItsMainAction)
{
    // Focus is checked on a freshly activated sheet for each starting phase; then a sheet built in
    // idle must move its focus to retry when the phase passes through downloading to failed,
    // without being rebuilt.
    updater.setAvailable(info());
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "idle");
        updater.setPhase(failed ? Updater::Phase::failed(QStringLiteral("下载失败"))
                                : Updater::Phase::idle());
        UpdateSheet sheet(updater);
        ASSERT_TRUE(activate(&sheet));
        const QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(),
                  failed ? QStringLiteral("retryButton") : QStringLiteral("updateButton"));
    }
    // The phase moves on while the sheet is open: busy, then failed again.
    updater.setPhase(Updater::Phase::idle());
    UpdateSheet sheet(updater);
    ASSERT_TRUE(activate(&sheet));
    updater.setPhase(Updater::Phase::downloading(0.5));
    updater.setPhase(Updater::Phase::failed(QStringLiteral("下载失败")));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("retryButton"));
}

// A download moves only the bar and the percentage: the sheet keeps its size
// and its rows from idle through the download to the install, and a fraction
// that changes on every event repaints the bar 25 times a second at most.
TEST_F(UpdateSheetTest, DownloadKeepsTheSheetStill)
{
    updater.setAvailable(info());
    UpdateSheet sheet(updater);
    settle(&sheet);
    const QSize idleSize = sheet.size();

    // A download starting at 0 must leave the sheet at its idle size.
    updater.setPhase(Updater::Phase::downloading(0));
    settle(&sheet);
    EXPECT_EQ(sheet.size(), idleSize);
    auto *bar = child<QProgressBar>(&sheet, QStringLiteral("updateProgress"));
    const QWidget *buttons = child<QWidget>(&sheet, QStringLiteral("updateButtons"));

    // Counts the paint events that reach the bar and lets every event through.
    struct PaintCounter final : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    // 4000 phase changes, each followed by event processing, so the fraction changes on every pass
    // of the event loop.
    constexpr int steps = 4000;
    for (int i = 1; i <= steps; ++i) {
        updater.setPhase(Updater::Phase::downloading(static_cast<double>(i) / steps));
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }));
    // At most 25 repaints a second means one per 40 ms, so the count may not exceed elapsed / 40
    // plus a margin of 3; for example, 2000 ms allows 53 paints.
    EXPECT_LE(counter.paints, elapsed / 40 + 3) << elapsed << " ms";
    // The same bar and button row objects remain, so the download rebuilt neither of them.
    EXPECT_EQ(child<QProgressBar>(&sheet, QStringLiteral("updateProgress")), bar);
    EXPECT_EQ(child<QWidget>(&sheet, QStringLiteral("updateButtons")), buttons);
    EXPECT_EQ(sheet.size(), idleSize);

    updater.setPhase(Updater::Phase::installing());
    settle(&sheet);
    EXPECT_EQ(sheet.size(), idleSize);
}

// The notes' bullets and the header's symbol are drawing: assistive tools
// find neither a "•" nor an icon glyph to read.
TEST_F(UpdateSheetTest, BulletsAndSymbolsAreNotRead)
{
    updater.setAvailable(info({QStringLiteral("更快的启动"), QStringLiteral("修复了若干问题")}));
    UpdateSheet sheet(updater);
    settle(&sheet);
    int drawings = 0;
    // A label counts as drawing when its text is a bullet or starts with a character in the
    // Unicode Private Use Area, U+E000 to U+F8FF, where icon fonts place their glyphs.
    for (QLabel *label : sheet.findChildren<QLabel *>()) {
        const bool glyph = label->text() == QStringLiteral("•") ||
                           (!label->text().isEmpty() && label->text().front().unicode() >= 0xE000 &&
                            label->text().front().unicode() <= 0xF8FF);
        if (!glyph)
            continue;
        ++drawings;
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(label);
        // Each such label must expose no name and no text interface, and must be marked invisible
        // to assistive tools.
        EXPECT_TRUE(access->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(access->textInterface(), nullptr);
        EXPECT_TRUE(access->state().invisible);
    }
    // Two notes give two bullets, and the header adds at least one symbol, so there are at least
    // three.
    EXPECT_GE(drawings, 3);
}
