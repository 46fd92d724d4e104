#include "ui/update/VersionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <QCoroTask>

#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/TextLines.h"
#include "ui/vocabulary/ViewText.h"
#include "updater/Updater.h"
#include "updater/Version.h"

namespace {

// The brand capsule that offers the new version.
class VersionChip final : public QPushButton
{
public:
    explicit VersionChip(QWidget *parent)
        : QPushButton(parent)
    {
        setFont(Fonts::system(11, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        FocusRing::follow(this, -1);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 14 + 1, metrics.height() + 4};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::brand());
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        painter.setPen(Qt::white);
        TextLines::draw(painter, rect(), Qt::AlignCenter, text(), false);
    }
};

QCoro::Task<> checkByHand(QPointer<Updater> updater)
{
    try {
        if (updater)
            co_await updater->check(true);
    } catch (...) {
        // A check reports its outcome through the updater's own hook.
    }
}

} // namespace

VersionRow::VersionRow(Updater &updater, QWidget *parent)
    : QWidget(parent)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("versionRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel *version = new TextLabel(QStringLiteral("版本 ") + APP_VERSION(), 11, Palette::muted(),
                                    QFont::Normal, this);
    version->setObjectName(QStringLiteral("versionLabel"));
    row->addWidget(version);
    row->addStretch(1);
    row->addSpacing(4);

    m_chip = new VersionChip(this);
    m_chip->setObjectName(QStringLiteral("updateChip"));
    connect(m_chip, &QAbstractButton::clicked, this, [this] {
        m_updater.setPhase(Updater::Phase::idle());
        m_updater.setShowDialog(true);
    });
    row->addWidget(m_chip);

    m_check = new StyledButton(PlainLinkButton(), QStringLiteral("检查更新"), this);
    m_check->setObjectName(QStringLiteral("checkUpdateButton"));
    m_check->setFont(Fonts::system(11));
    connect(m_check, &QAbstractButton::clicked, this, [this] { checkByHand(&m_updater); });
    row->addWidget(m_check);

    connect(&m_updater, &Updater::availableChanged, this, &VersionRow::refresh);
    connect(&m_updater, &Updater::checkingChanged, this, &VersionRow::refresh);
    refresh();
}

void VersionRow::refresh()
{
    const auto &available = m_updater.available();
    m_chip->setVisible(available.has_value());
    if (available)
        m_chip->setText(QStringLiteral("有新版本 ") + available->version);
    m_check->setVisible(!available);
    m_check->setText(m_updater.checking() ? QStringLiteral("检查中…") : QStringLiteral("检查更新"));
    m_check->setEnabled(!m_updater.checking());
}
