/*
 * Assembles the window's content widget and keeps it in step with the model and the updater. The
 * constructor creates the sidebar, divider, detail area and sheet host and wires the model's
 * signals to showPage and showBanner and the updater's to showSheet. It then calls all three once
 * to match the current state. layoutChildren places the sidebar, divider, detail area and page
 * from shownSidebarWidth after each resize or divider change. placeBanner positions the floating
 * banner, moving it below an open sheet panel it overlaps. Banners fade and slide through
 * animation groups owned by the banner widgets, and startUp runs once, on the first show.
 */
#include "ui/window/RootView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <QCoroTask>

#include "account/model/AppModel.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/keys/KeysPage.h"
#include "ui/sidebar/Sidebar.h"
#include "ui/sidebar/SidebarDivider.h"
#include "ui/sidebar/SidebarWidth.h"
#include "ui/toolpage/ToolPage.h"
#include "ui/update/UpdateSheet.h"
#include "ui/vocabulary/ApplicationAccessible.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/FocusHandOver.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/window/AssistiveToolWatch.h"
#include "ui/window/BannerView.h"
#include "ui/window/LeavablePage.h"
#include "ui/window/WebPageFactory.h"
#include "updater/Updater.h"

namespace {

constexpr int bannerTop = 14;

// Key loading, then the one-click setup, one after the other; stops when the
// view goes away.
QCoro::Task<> startUp(QPointer<RootView> view, QPointer<AppModel> model)
{
    // The coroutine resumes later from the event loop, so both pointers are checked before each
    // step; exceptions are swallowed so that neither step escapes the detached task.
    try {
        if (!view || !model)
            co_return;
        co_await model->loadKeys();
        if (!view || !model)
            co_return;
        co_await model->autoSetupIfNeeded(false);
    } catch (...) {
        // Both report through the model's banners.
    }
}

} // namespace

RootView::RootView(AppModel &model, Updater &updater, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_updater(updater)
    , m_sidebarWidth(SidebarWidth::load())
{
    setObjectName(QStringLiteral("rootView"));
    ApplicationAccessible::install();
    setMinimumSize(900, 620);
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_sidebar = new Sidebar(m_model, m_updater, this);
    FocusHandOver::markPage(m_sidebar);
    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("detailArea"));
    m_detail->setAutoFillBackground(true);
    QPalette background = m_detail->palette();
    background.setColor(QPalette::Window, Palette::pageBG());
    m_detail->setPalette(background);
    // Over both neighbours, so its hit area reaches into them.
    m_divider = new SidebarDivider(this);
    m_divider->setSidebarWidth(m_sidebarWidth);
    m_divider->raise();

    m_sidebar->setPageChooser([this](const Page &page) { choosePage(page); });
    connect(m_divider, &SidebarDivider::widthDragged, this, &RootView::setSidebarWidth);
    connect(m_divider, &SidebarDivider::activeChanged, this, &RootView::layoutChildren);
    connect(&m_model, &AppModel::pageChanged, this, &RootView::showPage);
    connect(&m_model, &AppModel::bannerChanged, this, &RootView::showBanner);
    // Parented to this view, so the watch observes for exactly as long as the view exists.
    new AssistiveToolWatch(m_model, this);
    connect(&m_updater, &Updater::showDialogChanged, this, &RootView::showSheet);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    m_model.activated();
                    // Settings that never arrived (a start without network).
                    m_model.loadSettings();
                }
            });

    // Over everything else: the sheets of the window show here. Only the
    // banner stays above them, readable while a sheet shows or waits.
    m_sheetHost = new SheetHost(this);
    // Whenever the sheet panel changes, the banner is placed again relative to it and raised above
    // the host.
    connect(m_sheetHost, &SheetHost::panelChanged, this, &RootView::keepBannerOnTop);

    // Initial sync with the current model and updater state; later changes arrive through the
    // connections above.
    showPage();
    showBanner();
    showSheet();
}

RootView::~RootView()
{
    // m_sheet is a QPointer, so it is null when the sheet has already been deleted.
    if (m_sheet)
        delete m_sheet;
}

UpdateSheet *RootView::updateSheet() const
{
    return m_sheet;
}

int RootView::shownSidebarWidth() const
{
    const int chosen = static_cast<int>(std::lround(m_sidebarWidth));
    // Measured with the resting hairline, so hovering the divider never moves it.
    const int room = width() - 1 - minimumPageWidth;
    // Example: a window 1000 wide with a chosen width of 300 leaves a room of 399 and shows 300;
    // at 800 wide the room is 199, and when that is below SidebarWidth::minimum the minimum wins,
    // so the page gets less than 600. The outer max keeps the result non-negative.
    return std::max(0, std::min(chosen, std::max(room, static_cast<int>(SidebarWidth::minimum))));
}

void RootView::setSidebarWidth(double width)
{
    // A drag stops where the page would get too narrow; what it shows is stored.
    const double room = this->width() - 1 - minimumPageWidth;
    // The cap uses the current window width, so the stored value is what layoutChildren shows
    // right afterwards.
    m_sidebarWidth = std::min(width, std::max(room, SidebarWidth::minimum));
    SidebarWidth::save(m_sidebarWidth);
    layoutChildren();
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs only on the first show; later hide and show cycles do not load the keys again.
    if (m_startedUp)
        return;
    m_startedUp = true;
    // Fire-and-forget: the task holds QPointers, so a destroyed view or model ends it at its next
    // check.
    startUp(this, &m_model);
}

void RootView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::pageBG());
}

void RootView::layoutChildren()
{
    const int sidebar = shownSidebarWidth();
    const int line = m_divider->lineWidth();
    // The next drag starts from what is shown.
    m_divider->setSidebarWidth(sidebar);
    m_sidebar->setGeometry(0, 0, sidebar, height());
    // The divider widget reaches hitMargin past the hairline on each side, overlapping the sidebar
    // and the detail area, which is why it was raised above them.
    m_divider->setGeometry(sidebar - SidebarDivider::hitMargin, 0,
                           line + 2 * SidebarDivider::hitMargin, height());
    // The detail area starts after the hairline, and max(0, …) keeps a negative width out of
    // setGeometry.
    m_detail->setGeometry(sidebar + line, 0, std::max(0, width() - sidebar - line), height());
    if (m_page)
        m_page->setGeometry(m_detail->rect());
    if (m_banner)
        placeBanner(m_banner, true);
}

void RootView::placeBanner(BannerView *banner, bool shown)
{
    const int cardWidth = BannerView::widthIn(m_detail->width());
    const int cardHeight = banner->cardHeightFor(cardWidth);
    const int margin = BannerView::shadowMargin;
    // Centred horizontally over the detail area, in this view's coordinates.
    const int x = m_detail->x() + (m_detail->width() - cardWidth) / 2;
    int top = bannerTop;
    // Over a sheet the banner stands below its panel, where the panel leaves
    // room, so neither hides the other.
    if (m_sheetHost && m_sheetHost->current()) {
        const QRect panel = m_sheetHost->panel()->geometry();
        // Only when the banner's horizontal span overlaps the panel.
        if (x < panel.right() && x + cardWidth > panel.left())
            top = std::max(bannerTop,
                           std::min(panel.bottom() + bannerTop, height() - cardHeight - bannerTop));
    }
    // The rectangle includes the shadow margin, so the visible card top lands at top; a hidden
    // placement puts the whole widget above the window.
    const int y = shown ? top - margin : -cardHeight - margin;
    const QRect place(x - margin, y, cardWidth + 2 * margin, cardHeight + 2 * margin);
    // A banner still sliding in slides to its new place.
    if (m_bannerSlide && m_bannerSlide->targetObject() == banner &&
        m_bannerSlide->state() == QAbstractAnimation::Running) {
        // Moving the running slide's end point, rather than setting the geometry, keeps the next
        // animation tick from pulling the banner back toward its old target.
        m_bannerSlide->setEndValue(place.topLeft());
        banner->resize(place.size());
        return;
    }
    banner->setGeometry(place);
}

void RootView::keepBannerOnTop()
{
    if (!m_banner)
        return;
    placeBanner(m_banner, true);
    m_banner->raise();
}

void RootView::showPage()
{
    const Page page = m_model.page();
    // The page already shown keeps its view and its state.
    if (m_shownPage == page && m_page)
        return;
    discardWidget(m_page);
    // Every Page kind assigns m_page; for web pages WebPageFactory returns either the registered
    // view or a placeholder.
    switch (page.kind()) {
    case Page::Kind::tool:
        m_page = new ToolPage(m_model, page.tool(), m_detail);
        break;
    case Page::Kind::keys:
        m_page = new KeysPage(m_model, m_detail);
        break;
    case Page::Kind::web:
        m_page = WebPageFactory::make(page.web(), m_model, m_detail);
        break;
    }
    m_shownPage = page;
    FocusHandOver::markPage(m_page);
    m_page->setGeometry(m_detail->rect());
    m_page->show();
    if (m_banner)
        m_banner->raise();
}

void RootView::choosePage(const Page &page)
{
    auto *leaving = qobject_cast<LeavablePage *>(m_page);
    // Pages without the LeavablePage interface, and a choice of the page already shown, switch at
    // once; qobject_cast finds only pages that declare the interface.
    if (!leaving || m_model.page() == page) {
        m_model.setPage(page);
        return;
    }
    // Staying keeps the page, its state and the sidebar's selection.
    const QPointer<QWidget> asked(m_page);
    leaving->askToLeave([this, asked, page](bool leave) {
        if (leave && asked && asked == m_page)
            m_model.setPage(page);
    });
}

void RootView::showBanner()
{
    const std::optional<Banner> &banner = m_model.banner();
    // The same id means the same banner was emitted again, so the view and its animation are kept.
    if (m_banner && banner && m_banner->banner().id == banner->id)
        return;

    if (BannerView *leaving = m_banner) {
        // Cleared first so that later placement and raise calls no longer touch the leaving view.
        m_banner = nullptr;
        // The leaving view drops the name the banner view gives itself, so only the arriving view
        // carries that name while this one fades out.
        leaving->setObjectName(QStringLiteral("bannerLeaving"));
        if (m_bannerAnimationMs <= 0) {
            discardWidget(leaving);
        } else {
            auto *fade = new QGraphicsOpacityEffect(leaving);
            leaving->setGraphicsEffect(fade);
            // The group is parented to the leaving view, so both go away together.
            auto *group = new QParallelAnimationGroup(leaving);
            auto *opacity = new QPropertyAnimation(fade, "opacity", group);
            opacity->setDuration(m_bannerAnimationMs);
            opacity->setEndValue(0.0);
            auto *slide = new QPropertyAnimation(leaving, "pos", group);
            slide->setDuration(m_bannerAnimationMs);
            // Slides up until the view's bottom edge reaches the window's top.
            slide->setEndValue(QPoint(leaving->x(), -leaving->height()));
            slide->setEasingCurve(QEasingCurve::OutCubic);
            group->addAnimation(opacity);
            group->addAnimation(slide);
            connect(group, &QAbstractAnimation::finished, leaving,
                    [leaving] { discardWidget(leaving); });
            group->start();
        }
    }
    if (!banner)
        return;

    m_banner = new BannerView(m_model, *banner, this);
    // Placed at its resting spot first so that its final position can be read as the slide's
    // target.
    placeBanner(m_banner, true);
    m_banner->show();
    m_banner->raise();
    if (m_bannerAnimationMs <= 0)
        return;
    const QPoint target = m_banner->pos();
    auto *fade = new QGraphicsOpacityEffect(m_banner);
    fade->setOpacity(0);
    m_banner->setGraphicsEffect(fade);
    auto *group = new QParallelAnimationGroup(m_banner);
    auto *opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setDuration(m_bannerAnimationMs);
    opacity->setEndValue(1.0);
    auto *slide = new QPropertyAnimation(m_banner, "pos", group);
    slide->setDuration(m_bannerAnimationMs);
    // Starts half its height above the target and drops into place while fading in.
    slide->setStartValue(QPoint(target.x(), target.y() - m_banner->height() / 2));
    slide->setEndValue(target);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    group->addAnimation(opacity);
    group->addAnimation(slide);
    // Remembered so that placeBanner can move the slide's end point if the layout changes
    // mid-slide.
    m_bannerSlide = slide;
    BannerView *arriving = m_banner;
    // Drawn without the effect once in place, so the shadow stays crisp.
    connect(group, &QAbstractAnimation::finished, arriving,
            [arriving] { arriving->setGraphicsEffect(nullptr); });
    group->start();
}

void RootView::showSheet()
{
    if (!m_updater.showDialog()) {
        // The updater no longer asks for the sheet: it is closed if still open and deleted on a
        // later event-loop pass.
        if (UpdateSheet *sheet = m_sheet) {
            m_sheet = nullptr;
            if (sheet->isOpen())
                sheet->done(Sheet::Rejected);
            sheet->deleteLater();
        }
        return;
    }
    // Already presented, so a repeated signal does not open a second sheet.
    if (m_sheet)
        return;
    m_sheet = new UpdateSheet(m_updater, this);
    // Closed by any means: the updater stops asking for it.
    connect(m_sheet, &Sheet::finished, this, [this] { m_updater.setShowDialog(false); });
    m_sheet->open();
}
