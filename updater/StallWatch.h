#pragma once

#include <array>

#include <QtGlobal>

// Tells a transfer that has stalled from one that is merely slow: it is
// stalled when less than a floor of bytes arrived in the last whole window.
// The owner asks once per quarter window, so a window is judged every quarter
// of its length, the first one a whole window after the start.
class StallWatch final
{
public:
    static constexpr int checksPerWindow = 4;

    explicit StallWatch(qint64 floor)
        : m_floor(floor)
    {}

    // One check, with the bytes received since the start.
    bool stalled(qint64 received)
    {
        ++m_checks;
        qint64 &slot = m_marks[static_cast<std::size_t>(m_checks % checksPerWindow)];
        const qint64 windowStart = slot; // received one window ago (0 at the start)
        slot = received;
        return m_checks >= checksPerWindow && received - windowStart < m_floor;
    }

private:
    qint64 m_floor;
    std::array<qint64, checksPerWindow> m_marks{};
    int m_checks = 0;
};
