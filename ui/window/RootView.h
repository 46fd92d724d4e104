#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include "account/model/Page.h"

class AppModel;
class BannerView;
class QPropertyAnimation;
class Sidebar;
class SheetHost;
class SidebarDivider;
class UpdateSheet;
class Updater;

// The main window's content: the sidebar, the draggable divider and the page
// area, under the layer where the window's sheets show, and the floating
// banner over the page area, above that layer. It also presents the update sheet while the updater
// asks for it, refreshes the local state whenever the application becomes active, and loads the
// keys and runs the one-click setup when first shown.
class RootView final : public QWidget
{
    Q_OBJECT

public:
    RootView(AppModel &model, Updater &updater, QWidget *parent = nullptr);
    ~RootView() override;
    Q_DISABLE_COPY_MOVE(RootView)

    // The narrowest the page area gets: a narrow window takes width from the
    // sidebar before the page, so the page's content always fits.
    static constexpr int minimumPageWidth = 600;

    // The width the user chose (stored); the sidebar shows less of it while
    // the window is too narrow to give the page its minimum width.
    double sidebarWidth() const { return m_sidebarWidth; }
    int shownSidebarWidth() const;
    QWidget *currentPage() const { return m_page; }
    BannerView *bannerView() const { return m_banner; }
    UpdateSheet *updateSheet() const;
    // Where the window's sheets show, over the sidebar and the page.
    SheetHost *sheetHost() const { return m_sheetHost; }
    // How long banners take to come and go; tests set it to zero.
    void setBannerAnimationMs(int ms) { m_bannerAnimationMs = ms; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutChildren();
    void placeBanner(BannerView *banner, bool shown);
    void keepBannerOnTop();
    void showPage();
    // The sidebar's choice: a page that asks before it is left asks first.
    void choosePage(const Page &page);
    void showBanner();
    void showSheet();
    void setSidebarWidth(double width);

    AppModel &m_model;
    Updater &m_updater;
    double m_sidebarWidth = 0;
    Sidebar *m_sidebar = nullptr;
    SidebarDivider *m_divider = nullptr;
    QWidget *m_detail = nullptr;
    QWidget *m_page = nullptr;
    std::optional<Page> m_shownPage;
    BannerView *m_banner = nullptr;
    // The arriving banner's slide, while it runs.
    QPointer<QPropertyAnimation> m_bannerSlide;
    QPointer<UpdateSheet> m_sheet;
    SheetHost *m_sheetHost = nullptr;
    int m_bannerAnimationMs = 200;
    bool m_startedUp = false;
};
