/*
 * Checks that the application's accessible interface lists only shown windows. A test-only window
 * type is given a fixed accessible interface through a factory that names it "Offscreen", so it
 * can be spotted among the application's children by name. The test installs that factory and
 * ApplicationAccessible, activates a visible widget, and creates the test window without showing
 * it. It then checks that the application's children include the widget, leave out the hidden
 * window, and gain it once the window is shown.
 */
#include "ui/vocabulary/ApplicationAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/ui/FocusWalk.h"

namespace {

// A window that renders off screen, as a web view's Qt Quick scene does: a
// top-level window with an accessible root that is never shown.
class RenderWindow final : public QWindow
{
    Q_OBJECT

public:
    // Returns whatever the installed factory builds for this window, so the window has an
    // accessible root even though it is never shown.
    QAccessibleInterface *accessibleRoot() const override
    {
        return QAccessible::queryAccessibleInterface(const_cast<RenderWindow *>(this));
    }
};

// A childless leaf whose every text is "Offscreen"; it names the application as its parent, so it
// claims to belong there whether or not the application lists it.
class RenderWindowAccessible final : public QAccessibleObject
{
public:
    explicit RenderWindowAccessible(RenderWindow *window)
        : QAccessibleObject(window)
    {}
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QStringLiteral("Offscreen"); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override { return {}; }
};

// Returns null for any object that is not a RenderWindow, leaving those objects to the other
// factories.
QAccessibleInterface *renderWindowAccessible(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<RenderWindow *>(object))
        return new RenderWindowAccessible(window);
    return nullptr;
}

QStringList applicationChildren()
{
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QStringList names;
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface *child = application->child(i);
        // Each child must report the index it was fetched at, e.g. child(1) must give indexOfChild
        // 1.
        EXPECT_EQ(application->indexOfChild(child), i);
        names << child->text(QAccessible::Name);
    }
    return names;
}

} // namespace

// The application lists the windows a person can see, not a window that only
// renders off screen; such a window counts once it is shown.
TEST(ApplicationAccessibleTest, WindowsThatOnlyRenderOffScreenAreLeftOut)
{
    QAccessible::installFactory(renderWindowAccessible);
    ApplicationAccessible::install();
    QWidget shown;
    shown.setWindowTitle(QStringLiteral("qorvex 工具箱"));
    shown.setAccessibleName(QStringLiteral("qorvex 工具箱"));
    ASSERT_TRUE(activate(&shown));
    RenderWindow offscreen;
    // Creates the native window without showing it, so it exists but is not visible.
    offscreen.create();
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    EXPECT_EQ(application->role(), QAccessible::Application);
    EXPECT_EQ(application->text(QAccessible::Name), QCoreApplication::applicationName());
    const QStringList listed = applicationChildren();
    EXPECT_TRUE(listed.contains(QStringLiteral("qorvex 工具箱")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Offscreen")));
    EXPECT_EQ(application->focusChild()->object(), &shown);
    offscreen.show();
    EXPECT_TRUE(applicationChildren().contains(QStringLiteral("Offscreen")));
    QAccessible::removeFactory(renderWindowAccessible);
}

#include "ApplicationAccessibleTest.moc"
