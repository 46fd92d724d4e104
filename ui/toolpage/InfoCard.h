#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "engine/catalogue/Tool.h"
#include "engine/writer/ToolStatus.h"

class AppModel;
class QLabel;
class QLayout;
class AlertSheet;

// The first card of a tool page: what an apply writes, and the tool-level
// actions around its configuration (install or download, re-check, launch,
// reveal, restore after a confirmation), with the time of the last apply and,
// on a command tool's page, a note when the user's shell could not be read.
class InfoCard final : public QWidget
{
    Q_OBJECT

public:
    // The items of the action row, in their order.
    enum class Item
    {
        install,
        download,
        notInstalledNote,
        recheck,
        launch,
        reveal,
        restore,
    };
    static QList<Item> items(bool installed, bool connected, bool hasInstallCommand,
                             bool hasBackup);

    InfoCard(AppModel &model, Tool tool, const ToolStatus &status, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(InfoCard)

    void setStatus(const ToolStatus &status);
    // Re-reads what the card shows from the model and the writer's records.
    void refresh();

private:
    QWidget *makeItem(Item item);
    void showReadingNote();
    void askRestore();

    AppModel &m_model;
    Tool m_tool;
    ToolStatus m_status;
    QWidget *m_actions = nullptr;
    QLabel *m_readingNote = nullptr;
    QLabel *m_lastApplied = nullptr;
    QPointer<AlertSheet> m_confirmRestore;
    QList<Item> m_shown;
    bool m_shownConnected = false;
};
