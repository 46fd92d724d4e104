#pragma once

#include <memory>
#include <optional>

#include <QMouseEvent>
#include <QSettings>

#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/sidebar/Sidebar.h"
#include "ui/sidebar/SidebarDivider.h"
#include "ui/window/RootView.h"
#include "updater/Updater.h"

// The whole window over a real model, with no stored sidebar width before
// or after the test.
class WindowTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        QSettings().remove(QStringLiteral("sidebarWidth"));
    }
    void TearDown() override
    {
        closeWindow();
        QSettings().remove(QStringLiteral("sidebarWidth"));
        ViewTest::TearDown();
    }

    // A new window of the size, laid out; with a stored sidebar width first
    // when one is given.
    RootView &window(QSize size, std::optional<double> sidebar = std::nullopt)
    {
        m_root.reset();
        if (sidebar)
            QSettings().setValue(QStringLiteral("sidebarWidth"), *sidebar);
        m_root = std::make_unique<RootView>(model(), updater);
        m_root->setBannerAnimationMs(0);
        m_root->resize(size);
        settle(m_root.get());
        return *m_root;
    }
    // Before the model goes: the window holds it.
    void closeWindow() { m_root.reset(); }

    // Drags the divider by dx in steps, as a mouse would.
    void drag(double dx)
    {
        auto *divider = child<SidebarDivider>(m_root.get(), QStringLiteral("sidebarDivider"));
        const QPoint start = divider->rect().center();
        // The pointer's screen position, fixed while the divider moves under it.
        const QPointF global = divider->mapToGlobal(QPointF(start));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(divider, &press);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = global + QPointF(dx * step / 4, 0);
            QMouseEvent move(QEvent::MouseMove, divider->mapFromGlobal(at), at, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(divider, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, divider->mapFromGlobal(global), global,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(divider, &release);
    }
    int sidebarWidth() { return child<Sidebar>(m_root.get(), QStringLiteral("sidebar"))->width(); }

    // The widget's rectangle in the coordinates of `ancestor`.
    static QRect placed(const QWidget *widget, const QWidget *ancestor)
    {
        return {widget->mapTo(ancestor, QPoint(0, 0)), widget->size()};
    }

    Updater updater;
    std::unique_ptr<RootView> m_root;
};
