#pragma once

#include <QList>
#include <QWidget>

#include "account/model/APIKey.h"
#include "engine/catalogue/Tool.h"
#include "engine/writer/ToolStatus.h"

class AppModel;
class BaseCard;
class EnvWarning;
class InfoCard;
class QVBoxLayout;
class StatusPill;
class StyledButton;

// What the window shows for one tool: the header with its status pill, the
// information and address cards, the environment warning (Claude Code only)
// and the key section where the user applies a key.
class ToolPage final : public QWidget
{
    Q_OBJECT

public:
    ToolPage(AppModel &model, Tool tool, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ToolPage)

    Tool tool() const { return m_tool; }
    bool showsAllKeys() const { return m_showAllKeys; }
    // The toggle's text for a number of other keys.
    static QString toggleText(bool showAll, qsizetype otherKeys, Tool tool);

private:
    ToolStatus status() const;
    void onStatuses();
    void updateEnvWarning();
    void rebuildKeys();
    void rebuildPasted();

    AppModel &m_model;
    Tool m_tool;
    bool m_showAllKeys = false;

    StatusPill *m_pill = nullptr;
    InfoCard *m_info = nullptr;
    BaseCard *m_base = nullptr;
    EnvWarning *m_envWarning = nullptr;
    QVBoxLayout *m_column = nullptr;
    StyledButton *m_refresh = nullptr;
    QWidget *m_keys = nullptr;
    QWidget *m_pasted = nullptr;

    // What the key body was built from, so an unrelated change leaves it be.
    struct KeyBodyState
    {
        bool loggedIn = false;
        bool loadingRow = false;
        bool unread = false;
        QList<APIKey> keys;
        bool showAll = false;
        friend bool operator==(const KeyBodyState &, const KeyBodyState &) = default;
    };
    std::optional<KeyBodyState> m_keysBuiltFrom;
};
