/*
 * Desktop requests go to the current Platform, so installed test fakes see them; only the
 * clipboard is touched directly.
 */
#include "engine/platform/Desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include "engine/platform/Platform.h"

void openURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // StrictMode rejects malformed text, and a scheme-less string such as a bare path is dropped.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    Platform::current().openAddress(url);
}

void revealFile(const QString &path)
{
    Platform::current().revealFile(path);
}

void copyText(const QString &text)
{
    if (auto *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}
