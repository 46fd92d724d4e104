#pragma once

#include <optional>

#include <QHash>
#include <QWidget>

#include "account/model/Page.h"
#include "engine/catalogue/Tool.h"
#include "ui/sidebar/PageChooser.h"

class AccountFooter;
class AppModel;
class SidebarRow;
class Updater;

// The window's left column: the product header, a row per tool, the account
// rows (keys and the four web pages), the version row and the account footer.
class Sidebar final : public QWidget
{
    Q_OBJECT

public:
    // A tool row's green badge and quick action.
    struct ToolRowFacts
    {
        std::optional<QString> badge;
        std::optional<QString> action2;
        friend bool operator==(const ToolRowFacts &, const ToolRowFacts &) = default;
    };
    static ToolRowFacts toolRowFacts(bool installed, bool connected, bool hasInstallCommand);

    Sidebar(AppModel &model, Updater &updater, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(Sidebar)

    SidebarRow *row(const Page &page) const { return m_rows.value(page); }
    // Goes between the rows (and the account menu's pages) and the model.
    void setPageChooser(const PageChooser &chooser);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SidebarRow *addRow(QWidget *parent, const Page &page, const QString &title,
                       const QString &symbol);
    void updateSelection();
    void updateToolRows();
    void choose(const Page &page);

    AppModel &m_model;
    AccountFooter *m_footer = nullptr;
    PageChooser m_chooser;
    QHash<Page, SidebarRow *> m_rows;
};
