#include "webconsole/WebPolicy.h"

#include <QStringList>

namespace {

bool isWebScheme(const QString &scheme)
{
    static const QStringList web{QStringLiteral("http"), QStringLiteral("https"),
                                 QStringLiteral("about"), QStringLiteral("blob"),
                                 QStringLiteral("data")};
    return web.contains(scheme);
}

// Schemes that reach the local machine or the engine's internals.
bool isLocalScheme(const QString &scheme)
{
    static const QStringList local{QStringLiteral("file"),         QStringLiteral("filesystem"),
                                   QStringLiteral("qrc"),          QStringLiteral("chrome"),
                                   QStringLiteral("chrome-error"), QStringLiteral("devtools"),
                                   QStringLiteral("view-source"),  QStringLiteral("javascript")};
    return local.contains(scheme);
}

} // namespace

WebPolicy::Navigation WebPolicy::navigation(const QUrl &url, bool userClickInMainFrame)
{
    if (url.isEmpty() || !url.isValid())
        return Navigation::refuse;
    const QString scheme = url.scheme().toLower();
    if (isWebScheme(scheme))
        return Navigation::allow;
    if (scheme.isEmpty() || isLocalScheme(scheme))
        return Navigation::refuse;
    return userClickInMainFrame ? Navigation::handOn : Navigation::refuse;
}

WebPolicy::NewWindow WebPolicy::newWindow(const QUrl &url, bool userInitiated, const QUrl &site)
{
    if (url.isEmpty() || !url.isValid())
        return NewWindow::ignore;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
        // Hosts compared exactly; an absent host on one side only differs.
        const bool external = url.host() != site.host();
        return external && userInitiated ? NewWindow::openInBrowser : NewWindow::loadInside;
    }
    if (navigation(url, userInitiated) == Navigation::handOn)
        return NewWindow::handOn;
    // about:, blob: and data: documents exist only inside the page; a second
    // window for them is not made, and nothing local is handed on.
    return NewWindow::ignore;
}
