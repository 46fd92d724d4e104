#pragma once

#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

#include "engine/writer/ToolStatus.h"

class QLabel;
class TextLabel;

// The capsule in a tool page's header that sums up the tool's status.
class StatusPill final : public QWidget
{
    Q_OBJECT

public:
    // What the pill says and in which colours, the first state that applies.
    struct Look
    {
        enum class State
        {
            connected,
            otherHost,
            notConnected,
        };
        State state = State::notConnected;
        QString label;
        std::optional<QString> detail; // the masked key after "· "
        QColor dot;
        QColor fill;
        QColor stroke;
        QColor text;
    };
    static Look look(const ToolStatus &status);

    explicit StatusPill(const ToolStatus &status, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StatusPill)

    void setStatus(const ToolStatus &status);
    const Look &currentLook() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QWidget *m_dot = nullptr;
    TextLabel *m_label = nullptr;
    QLabel *m_detail = nullptr;
};
