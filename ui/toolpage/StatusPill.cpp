#include "ui/toolpage/StatusPill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

constexpr int dotSize = 7;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QString connectedLabel(const ToolStatus &status)
{
    const QString qorvex = QStringLiteral("已接入 qorvex");
    if (!status.configuredBase)
        return qorvex;
    const std::optional<QString> host = hostOf(*status.configuredBase);
    if (!host)
        return qorvex;
    const std::optional<QString> siteHost = hostOf(SITE());
    if (siteHost && host->toLower() == siteHost->toLower())
        return qorvex;
    return QStringLiteral("已接入 ") + *host;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The round status dot before the texts.
class Dot final : public QWidget
{
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(dotSize, dotSize);
    }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

} // namespace

StatusPill::Look StatusPill::look(const ToolStatus &status)
{
    Look result;
    if (status.connected) {
        result.state = Look::State::connected;
        result.label = connectedLabel(status);
        if (status.keyMasked)
            result.detail = QStringLiteral("· ") + *status.keyMasked;
        result.dot = Palette::ok();
        result.fill = Palette::okSoft();
        result.stroke = withAlpha(Palette::ok(), 0.25);
        result.text = Palette::ok();
    } else if (status.otherHost) {
        result.state = Look::State::otherHost;
        result.label = QStringLiteral("当前使用：") + *status.otherHost;
        result.dot = Palette::warn();
        result.fill = Palette::warnSoft();
        result.stroke = Palette::line();
        result.text = Palette::warn();
    } else {
        result.state = Look::State::notConnected;
        result.label = QStringLiteral("尚未接入");
        result.dot = withAlpha(Palette::muted(), 0.5);
        result.fill = Qt::white;
        result.stroke = Palette::line();
        result.text = Palette::muted();
    }
    return result;
}

StatusPill::StatusPill(const ToolStatus &status, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusPill"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 7, 12, 7);
    layout->setSpacing(6);
    m_dot = new Dot(this);
    m_dot->setObjectName(QStringLiteral("statusDot"));
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    // A long host gives way with an ellipsis; the pill then takes what the
    // header leaves it.
    m_label = new TextLabel(QString(), 12.5, Palette::muted(), QFont::Normal, this);
    m_label->setElideMode(Qt::ElideRight);
    m_label->setObjectName(QStringLiteral("statusLabel"));
    layout->addWidget(m_label);
    m_detail = new TextLabel(QString(), 12, Palette::muted(), QFont::Normal, this);
    m_detail->setObjectName(QStringLiteral("statusKey"));
    m_detail->setFont(Fonts::monospace(12));
    setTextColor(m_detail, Palette::muted());
    layout->addWidget(m_detail);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setStatus(status);
}

void StatusPill::setStatus(const ToolStatus &status)
{
    m_look = look(status);
    m_label->setText(m_look.label);
    m_label->setFont(m_look.state == Look::State::connected ? Fonts::system(12.5, QFont::DemiBold)
                                                            : Fonts::system(12.5));
    setTextColor(m_label, m_look.text);
    m_detail->setVisible(m_look.detail.has_value());
    m_detail->setText(m_look.detail.value_or(QString()));
    static_cast<Dot *>(m_dot)->setColor(m_look.dot);
    update();
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = shape.height() / 2;
    painter.setPen(QPen(m_look.stroke, 1));
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(shape, radius, radius);
}
