/*
 * When ui/KeyCard.h can be included, pulls in the key views from their own headers. Otherwise it
 * defines labels with the same constructors, so callers build either way. Each label carries the
 * object name the window looks views up by and shows either the key's name or a fixed word. These
 * labels ignore the model and any tool they are given.
 */
#pragma once

// TEMPORARY until the key views land from the ui1 branch: placeholders with
// the same constructors, so the window builds and runs in the meantime.
#if __has_include("ui/KeyCard.h")
#include "ui/EmptyKeysCard.h"
#include "ui/KeyCard.h"
#include "ui/KeysPage.h"
#include "ui/LoginCard.h"
#include "ui/PasteKeyRow.h"
#else
#include <QLabel>

#include "account/APIKey.h"
#include "engine/Tool.h"

class AppModel;

// The object name is set so that lookups by name still find the view.
class PendingKeyView : public QLabel
{
public:
    PendingKeyView(const QString &name, const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setObjectName(name);
    }
};
// Only the key's name is shown as text.
struct KeyCard : PendingKeyView
{
    KeyCard(AppModel &, const APIKey &key, Tool, QWidget *parent)
        : PendingKeyView(QStringLiteral("keyCard"), key.name, parent)
    {}
};
struct EmptyKeysCard : PendingKeyView
{
    EmptyKeysCard(AppModel &, Tool, QWidget *parent)
        : PendingKeyView(QStringLiteral("emptyKeysCard"), QStringLiteral("empty"), parent)
    {}
};
struct PasteKeyRow : PendingKeyView
{
    PasteKeyRow(AppModel &, Tool, QWidget *parent)
        : PendingKeyView(QStringLiteral("pasteKeyRow"), QStringLiteral("paste"), parent)
    {}
};
struct LoginCard : PendingKeyView
{
    LoginCard(AppModel &, QWidget *parent)
        : PendingKeyView(QStringLiteral("loginCard"), QStringLiteral("login"), parent)
    {}
};
struct KeysPage : PendingKeyView
{
    KeysPage(AppModel &, QWidget *parent)
        : PendingKeyView(QStringLiteral("keysPage"), QStringLiteral("keys"), parent)
    {}
};
#endif
