#include "ui/update/UpdateSheet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <QCoroTask>

#include "ui/vocabulary/AccessibleRole.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Notice.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/Spinner.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"
#include "updater/Version.h"

namespace {

QCoro::Task<> runUpdate(QPointer<Updater> updater)
{
    try {
        if (updater)
            co_await updater->update();
    } catch (...) {
        // Every outcome of an update lands in its phase.
    }
}

// The white rounded panel of the release notes.
class NotesPanel final : public QWidget
{
public:
    explicit NotesPanel(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::line(), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QHBoxLayout *row(QWidget *widget, int spacing)
{
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QList<UpdateSheet::Control> UpdateSheet::controls(const Updater::Phase &phase)
{
    switch (phase.kind()) {
    case Updater::Phase::Case::manual:
        return {Control::ok};
    case Updater::Phase::Case::idle:
        return {Control::skip, Control::later, Control::update};
    case Updater::Phase::Case::failed:
        return {Control::skip, Control::downloadPage, Control::later, Control::retry};
    case Updater::Phase::Case::downloading:
    case Updater::Phase::Case::installing:
        return {Control::skip, Control::later, Control::updating};
    }
    return {};
}

int UpdateSheet::percent(double fraction)
{
    return static_cast<int>(std::trunc(fraction * 100));
}

UpdateSheet::UpdateSheet(Updater &updater, QWidget *parent)
    : Sheet(parent)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("updateSheet"));
    setTitle(QStringLiteral("工具箱有新版本"));
    setFixedWidth(SheetHost::sheetWidth);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(14);

    auto *header = new QWidget(this);
    QHBoxLayout *headerRow = row(header, 12);
    headerRow->addWidget(
        new SymbolLabel(QStringLiteral("arrow.down.app.fill"), 30, Palette::brand(), header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(
        new TextLabel(QStringLiteral("工具箱有新版本"), 17, Palette::ink(), QFont::Bold, header));
    m_versions = new TextLabel(QString(), 12.5, Palette::muted(), QFont::Normal, header);
    m_versions->setObjectName(QStringLiteral("updateVersions"));
    titles->addWidget(m_versions);
    headerRow->addLayout(titles, 1);
    m_column->addWidget(header);

    for (const Updater::Phase &oneLine :
         {Updater::Phase::idle(), Updater::Phase::downloading(0), Updater::Phase::installing()}) {
        const std::unique_ptr<QWidget> sample(makeStatus(oneLine));
        m_statusFloor = std::max(m_statusFloor, sample->sizeHint().height());
    }
    m_progressTimer.setSingleShot(true);
    connect(&m_progressTimer, &QTimer::timeout, this, &UpdateSheet::showProgress);

    connect(&m_updater, &Updater::availableChanged, this, &UpdateSheet::rebuildHeader);
    connect(&m_updater, &Updater::phaseChanged, this, &UpdateSheet::followPhase);
    rebuildHeader();
    rebuildStatus();
    rebuildButtons();
}

void UpdateSheet::reject()
{
    if (m_updater.phase().isBusy())
        return;
    Sheet::reject();
}

void UpdateSheet::rebuildHeader()
{
    const auto &available = m_updater.available();
    m_versions->setText(QStringLiteral("当前 ") + APP_VERSION() + QStringLiteral("  →  最新 ") +
                        (available ? available->version : QString()));
    if (m_notes)
        discardWidget(m_notes);
    m_notes = nullptr;
    // The versions and the notes are what assistive tools read with the
    // title when the sheet opens.
    QWidget *header = m_versions->parentWidget();
    if (!available || available->notes.isEmpty()) {
        setDescription(m_versions->text(), {header});
        return;
    }
    m_notes = new NotesPanel(this);
    m_notes->setObjectName(QStringLiteral("updateNotes"));
    auto *panel = new QVBoxLayout(m_notes);
    panel->setContentsMargins(12, 12, 12, 12);
    panel->setSpacing(6);
    panel->addWidget(new TextLabel(QStringLiteral("更新内容"), 12.5, Palette::muted(),
                                   QFont::DemiBold, m_notes));
    for (const QString &note : available->notes) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        // Drawing only: told so before it has a text to be read by.
        auto *bullet = new TextLabel(QString(), 13, Palette::brand(), QFont::Normal, m_notes);
        AccessibleRole::decoration(bullet);
        bullet->setText(QStringLiteral("•"));
        line->addWidget(bullet, 0, Qt::AlignTop);
        QLabel *text = ViewText::wrapping(note, 13, Palette::ink(), QFont::Normal, m_notes);
        text->setObjectName(QStringLiteral("updateNote"));
        text->setFixedWidth(SheetHost::sheetWidth - 48 - 24 - 20);
        line->addWidget(text, 1);
        panel->addLayout(line);
    }
    m_column->insertWidget(1, m_notes);
    const QStringList said =
        QStringList{m_versions->text(), QStringLiteral("更新内容")} + available->notes;
    setDescription(said.join(u'\n'), {header, m_notes});
    adjustSize();
}

void UpdateSheet::followPhase()
{
    const Updater::Phase::Case now = m_updater.phase().kind();
    if (now == Updater::Phase::Case::downloading && m_statusCase == now && m_progress)
        scheduleProgress();
    else
        rebuildStatus();
    rebuildButtons();
}

void UpdateSheet::rebuildStatus()
{
    m_progressTimer.stop();
    if (m_status)
        discardWidget(m_status);
    const Updater::Phase &phase = m_updater.phase();
    m_status = makeStatus(phase);
    m_status->setParent(this);
    m_status->setMinimumHeight(m_statusFloor);
    m_statusCase = phase.kind();
    m_progress = m_status->findChild<QProgressBar *>(QStringLiteral("updateProgress"));
    m_progressText =
        m_progress ? m_status->findChild<QLabel *>(QStringLiteral("updateStatusText")) : nullptr;
    m_progressShown.start();
    // Below the header and the notes, above the buttons.
    m_column->insertWidget(m_notes ? 2 : 1, m_status);
    adjustSize();
}

void UpdateSheet::scheduleProgress()
{
    constexpr qint64 interval = 40; // ms: 25 times a second at most
    if (m_progressTimer.isActive())
        return;
    const qint64 since = m_progressShown.elapsed();
    if (since >= interval)
        showProgress();
    else
        m_progressTimer.start(static_cast<int>(interval - since));
}

void UpdateSheet::showProgress()
{
    const Updater::Phase &phase = m_updater.phase();
    if (phase.kind() != Updater::Phase::Case::downloading || !m_progress || !m_progressText)
        return;
    m_progress->setValue(static_cast<int>(std::clamp(phase.fraction(), 0.0, 1.0) * 1000));
    m_progressText->setText(QStringLiteral("正在下载… ") +
                            QString::number(percent(phase.fraction())) + QStringLiteral("%"));
    m_progressShown.start();
}

QWidget *UpdateSheet::makeStatus(const Updater::Phase &phase)
{
    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("updateStatus"));
    const int textWidth = SheetHost::sheetWidth - 48;
    switch (phase.kind()) {
    case Updater::Phase::Case::idle: {
        auto *layout = row(status, 0);
        layout->addWidget(new TextLabel(QStringLiteral("更新会保留你的登录状态和所有配置。"), 12,
                                        Palette::muted(), QFont::Normal, status));
        break;
    }
    case Updater::Phase::Case::downloading: {
        auto *layout = new QVBoxLayout(status);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto *bar = new QProgressBar(status);
        bar->setObjectName(QStringLiteral("updateProgress"));
        bar->setRange(0, 1000);
        bar->setValue(static_cast<int>(std::clamp(phase.fraction(), 0.0, 1.0) * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        bar->setStyleSheet(
            QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                           " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                .arg(Palette::line().name(), Palette::brand().name()));
        layout->addWidget(bar);
        QLabel *text =
            new TextLabel(QStringLiteral("正在下载… ") +
                              QString::number(percent(phase.fraction())) + QStringLiteral("%"),
                          12, Palette::muted(), QFont::Normal, status);
        text->setObjectName(QStringLiteral("updateStatusText"));
        layout->addWidget(text);
        break;
    }
    case Updater::Phase::Case::installing: {
        auto *layout = row(status, 8);
        layout->addWidget(new Spinner(1.0, status));
        layout->addWidget(new TextLabel(QStringLiteral("正在安装，完成后工具箱会自动重新打开…"),
                                        12.5, Palette::muted(), QFont::Normal, status),
                          1);
        break;
    }
    case Updater::Phase::Case::failed:
    case Updater::Phase::Case::manual: {
        auto *layout = row(status, 0);
        const bool failed = phase.kind() == Updater::Phase::Case::failed;
        QLabel *text =
            ViewText::wrapping(phase.message(), 12.5, failed ? Palette::danger() : Palette::warn(),
                               QFont::Normal, status);
        text->setObjectName(QStringLiteral("updateStatusText"));
        text->setFixedWidth(textWidth);
        Notice::mark(text);
        layout->addWidget(text);
        break;
    }
    }
    return status;
}

void UpdateSheet::rebuildButtons()
{
    const bool enabled = !m_updater.phase().isBusy();
    const QList<Control> wanted = controls(m_updater.phase());
    if (m_buttons && wanted == m_shownControls && enabled == m_controlsEnabled)
        return;
    m_shownControls = wanted;
    m_controlsEnabled = enabled;
    if (m_buttons)
        discardWidget(m_buttons);
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("updateButtons"));
    QHBoxLayout *layout = row(m_buttons, 10);
    if (wanted.first() != Control::skip)
        layout->addStretch(1);
    QWidget *mainAction = nullptr;
    for (Control control : wanted) {
        QWidget *made = makeControl(control, enabled);
        layout->addWidget(made);
        if (control == Control::skip)
            layout->addStretch(1);
        if (control == Control::update || control == Control::retry || control == Control::ok)
            mainAction = made;
    }
    m_column->addWidget(m_buttons);
    adjustSize();
    // The sheet opens, and a new row starts, with the focus on its main
    // action: never on the skip link, which one Space press would trigger.
    // Return presses it too; while busy there is none.
    setFirstFocus(mainAction);
    setDefaultButton(qobject_cast<QAbstractButton *>(mainAction));
    const QWidget *focus = focusWidget();
    if (isVisible() && (!focus || focus == this)) {
        if (mainAction)
            mainAction->setFocus(Qt::OtherFocusReason);
        else
            focusInside();
    }
}

QWidget *UpdateSheet::makeControl(Control control, bool enabled)
{
    StyledButton *button = nullptr;
    switch (control) {
    case Control::skip:
        button = new StyledButton(PlainLinkButton(), QStringLiteral("跳过这个版本"), m_buttons);
        button->setObjectName(QStringLiteral("skipButton"));
        button->setFont(Fonts::system(12.5));
        connect(button, &QAbstractButton::clicked, this, [this] { m_updater.skip(); });
        break;
    case Control::downloadPage:
        button = new StyledButton(SecondaryButton(true), QStringLiteral("去网页下载"), m_buttons);
        button->setObjectName(QStringLiteral("downloadPageButton"));
        connect(button, &QAbstractButton::clicked, this, [this] { m_updater.openDownloadPage(); });
        break;
    case Control::later:
        button = new StyledButton(SecondaryButton(true), QStringLiteral("稍后"), m_buttons);
        button->setObjectName(QStringLiteral("laterButton"));
        connect(button, &QAbstractButton::clicked, this,
                [this] { m_updater.setShowDialog(false); });
        break;
    case Control::update:
    case Control::retry:
        button = new StyledButton(PrimaryButton(true),
                                  control == Control::update ? QStringLiteral("立即更新")
                                                             : QStringLiteral("重试"),
                                  m_buttons);
        button->setObjectName(control == Control::update ? QStringLiteral("updateButton")
                                                         : QStringLiteral("retryButton"));
        connect(button, &QAbstractButton::clicked, this, [this] { runUpdate(&m_updater); });
        break;
    case Control::updating:
        button = new StyledButton(PrimaryButton(true), QStringLiteral("更新中…"), m_buttons);
        button->setObjectName(QStringLiteral("updatingButton"));
        break;
    case Control::ok:
        button = new StyledButton(PrimaryButton(true), QStringLiteral("好的"), m_buttons);
        button->setObjectName(QStringLiteral("okButton"));
        connect(button, &QAbstractButton::clicked, this,
                [this] { m_updater.setShowDialog(false); });
        break;
    }
    button->setEnabled(enabled);
    return button;
}
