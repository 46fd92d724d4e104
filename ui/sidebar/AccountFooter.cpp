/*
 * Builds the sidebar footer from the model's session and keeps it up to date. The constructor
 * subscribes to session and balance changes and builds once. Every session change discards the
 * whole content widget and rebuilds it. The signed-out branch shows only a symbol and a muted
 * label; the signed-in branch adds the e-mail, a balance label that starts empty and the account
 * menu button. updateBalance finds the balance label by object name, so it always acts on the
 * latest content and does nothing while signed out. Menu items that open pages go through choose,
 * which uses an installed page chooser before falling back to the model.
 */
#include "ui/sidebar/AccountFooter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "engine/catalogue/Format.h"
#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/MenuLook.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

namespace {

// Creates the menu action and gives it an object name, so the action can be looked up by name; it
// returns the action so the caller can connect it.
QAction *addItem(QMenu *menu, const QString &text, const QString &name)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

AccountFooter::AccountFooter(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("accountFooter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A session change rebuilds the whole footer, but a balance change only sets new text on one
    // label; the first rebuild runs now because the model may already hold a session.
    connect(&m_model, &AppModel::sessionChanged, this, &AccountFooter::rebuild);
    connect(&m_model, &AppModel::balanceChanged, this, &AccountFooter::updateBalance);
    rebuild();
}

void AccountFooter::choose(const Page &page)
{
    // With a chooser set, the chooser decides what happens to the page; without one, the model
    // switches to the page at once.
    if (m_chooser)
        m_chooser(page);
    else
        m_model.setPage(page);
}

void AccountFooter::rebuild()
{
    // The old content goes before anything new is built, so the layout holds one content widget at
    // a time.
    if (m_content)
        discardWidget(m_content);
    // The previous menu hung off a button inside the old content, so the pointer is cleared before
    // the branches that leave it null (signed out, or snapshot mode).
    m_menu = nullptr;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    const std::optional<Session> &session = m_model.session();
    if (!session) {
        row->addWidget(new SymbolLabel(QStringLiteral("person.crop.circle.badge.questionmark"), 20,
                                       Palette::muted(), m_content));
        QLabel *signedOut =
            new TextLabel(QStringLiteral("未登录"), 13, Palette::muted(), QFont::Normal, m_content);
        signedOut->setObjectName(QStringLiteral("signedOut"));
        row->addWidget(signedOut);
        row->addStretch(1);
        return;
    }

    row->addWidget(
        new SymbolLabel(QStringLiteral("person.crop.circle"), 20, Palette::muted(), m_content));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *email = new ElidedLabel(session->email, Qt::ElideMiddle, m_content);
    email->setObjectName(QStringLiteral("footerEmail"));
    email->setFont(Fonts::system(12.5));
    ViewText::paint(email, Palette::ink());
    // An ignored horizontal policy lets the layout squeeze the e-mail below its natural width, so
    // it elides in the middle instead of widening the footer.
    email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lines->addWidget(email);
    // Starts with empty text; the updateBalance call at the end of the rebuild fills it, and so
    // does every later balanceChanged.
    QLabel *balance = new TextLabel(QString(), 11.5, Palette::muted(), QFont::Normal, m_content);
    balance->setObjectName(QStringLiteral("footerBalance"));
    lines->addWidget(balance);
    row->addLayout(lines, 1);
    row->addSpacing(4);

    auto *actions = new QToolButton(m_content);
    actions->setObjectName(QStringLiteral("accountMenuButton"));
    // The label is a symbol: assistive tools read what it is for.
    actions->setAccessibleName(QStringLiteral("账户操作"));
    FocusRing::follow(actions, 6);
    actions->setFixedWidth(22);
    actions->setAutoRaise(true);
    actions->setText(Symbols::text(QStringLiteral("ellipsis")));
    actions->setFont(Symbols::font(16));
    ViewText::paint(actions, Palette::muted());
    // The menu indicator is hidden, so the fixed 22-pixel button shows only the ellipsis symbol.
    actions->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"
                       " QToolButton::menu-indicator { image: none; width: 0; }"));
    row->addWidget(actions);
    // In snapshot mode no menu is made, so menu() returns null and the button opens nothing.
    if (!SNAPSHOT_MODE()) {
        m_menu = new QMenu(actions);
        m_menu->setObjectName(QStringLiteral("accountMenu"));
        MenuLook::apply(m_menu);
        connect(addItem(m_menu, QStringLiteral("刷新"), QStringLiteral("menuRefresh")),
                &QAction::triggered, this, [this] { m_model.reloadKeys(); });
        connect(addItem(m_menu, QStringLiteral("充值"), QStringLiteral("menuPurchase")),
                &QAction::triggered, this, [this] { choose(Page::ofWeb(WebPage::purchase)); });
        connect(addItem(m_menu, QStringLiteral("我的订单"), QStringLiteral("menuOrders")),
                &QAction::triggered, this, [this] { choose(Page::ofWeb(WebPage::orders)); });
        connect(addItem(m_menu, QStringLiteral("在浏览器打开 qorvex 控制台"),
                        QStringLiteral("menuConsole")),
                &QAction::triggered, this, [] { openURL(SITE() + QStringLiteral("/dashboard")); });
        m_menu->addSeparator();
        connect(addItem(m_menu, QStringLiteral("退出登录"), QStringLiteral("menuLogout")),
                &QAction::triggered, this, [this] { m_model.logout(); });
        actions->setMenu(m_menu);
        // InstantPopup opens the menu on press instead of waiting for a press-and-hold.
        actions->setPopupMode(QToolButton::InstantPopup);
        // Opened from the keyboard, the menu starts on its first item, as a
        // menu bar's menus do; a click leaves the choice to the pointer.
        connect(m_menu, &QMenu::aboutToShow, this, [this, actions] {
            // The window's WA_KeyboardFocusChange attribute tells whether focus last moved by
            // keyboard; a menu opened by the pointer returns here unchanged.
            if (!actions->window()->testAttribute(Qt::WA_KeyboardFocusChange))
                return;
            // Deferred by one event-loop turn because aboutToShow fires before the menu is
            // visible. The checks confirm the menu is still open, has no active item yet and holds
            // at least one action, so constFirst never runs on an empty list.
            QTimer::singleShot(0, m_menu, [menu = m_menu] {
                if (menu->isVisible() && !menu->activeAction() && !menu->actions().isEmpty())
                    menu->setActiveAction(menu->actions().constFirst());
            });
        });
    }
    updateBalance();
}

void AccountFooter::updateBalance()
{
    auto *balance = findChild<QLabel *>(QStringLiteral("footerBalance"));
    if (!balance)
        return;
    const std::optional<double> amount = m_model.balance();
    // With no balance the label is emptied and hidden, leaving the e-mail alone; with an amount,
    // money formats it after the fixed prefix.
    balance->setText(amount ? QStringLiteral("余额 ") + money(*amount) : QString());
    balance->setVisible(amount.has_value());
}
