#pragma once

#include <QWidget>

#include "engine/writer/ShellEnvHit.h"

class AppModel;
class QVBoxLayout;

// The Claude Code page's warning about shell start-up lines that export an
// ANTHROPIC_ variable and so override the settings written here, with the
// one-click fix that comments them out.
class EnvWarning final : public QWidget
{
    Q_OBJECT

public:
    // "~/.zshrc 第 3 行：export …"
    static QString lineText(const ShellEnvHit &hit);

    explicit EnvWarning(AppModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(EnvWarning)

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildHits();

    AppModel &m_model;
    QWidget *m_hits = nullptr;
};
