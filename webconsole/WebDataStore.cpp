#include "webconsole/WebDataStore.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "account/stores/WebDataFolder.h"

namespace {

// The numbered profile folders under the root, highest last.
QList<int> generations(const QString &root)
{
    QList<int> found;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const int number = name.toInt(&ok);
        if (ok && number > 0)
            found.append(number);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void dropNullPages(QList<QPointer<QWebEnginePage>> &pages)
{
    pages.removeIf([](const QPointer<QWebEnginePage> &page) { return page.isNull(); });
}

} // namespace

WebDataStore &WebDataStore::instance()
{
    static WebDataStore store;
    return store;
}

QString WebDataStore::rootFolder()
{
    return webDataFolder();
}

QWebEngineProfile *WebDataStore::profile()
{
    if (!m_profile)
        makeProfile();
    return m_profile;
}

void WebDataStore::makeProfile()
{
    const QString root = rootFolder();
    // The newest folder of an earlier run is the stored data to go on with.
    if (m_generation == 0) {
        const QList<int> found = generations(root);
        m_generation = found.isEmpty() ? 1 : found.last();
    } else {
        ++m_generation;
    }
    m_folder = root + u'/' + QString::number(m_generation);
    removeStaleFolders();
    QDir().mkpath(m_folder);

    // A storage name of its own per generation: two profiles never share one.
    m_profile = new QWebEngineProfile(webProfileName(m_generation));
    m_profile->setPersistentStoragePath(m_folder + QStringLiteral("/Storage"));
    m_profile->setCachePath(m_folder + QStringLiteral("/Cache"));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);

    // Profiles must go before the web engine shuts down with the application;
    // added after the engine's own routine, this one runs before it.
    static const bool registered = [] {
        qAddPostRoutine(&WebDataStore::deleteAtExit);
        return true;
    }();
    Q_UNUSED(registered);
}

void WebDataStore::removeStaleFolders()
{
    // Every folder but the one in force and those of retired profiles whose
    // pages are still open: leftovers of earlier runs and earlier clears.
    const QString root = rootFolder();
    const auto inUse = [&](const QString &folder) {
        return folder == m_folder ||
               std::any_of(m_retirees.cbegin(), m_retirees.cend(),
                           [&](const Retiree &r) { return r.folder == folder; });
    };
    for (const int number : generations(root)) {
        const QString folder = root + u'/' + QString::number(number);
        if (!inUse(folder))
            QDir(folder).removeRecursively();
    }
    // The web engine's own folder of each such profile, named after it.
    const QDir engine(webEngineFolder());
    const QStringList names = engine.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const int number = webProfileNumber(name);
        if (number > 0 && !inUse(root + u'/' + QString::number(number)))
            QDir(engine.filePath(name)).removeRecursively();
    }
}

void WebDataStore::track(QWebEnginePage *page)
{
    m_pages.append(page);
    connect(page, &QObject::destroyed, this, &WebDataStore::pageGone);
}

void WebDataStore::clear()
{
    if (!m_profile) {
        // No profile uses the stored data: it goes at once, without starting
        // the engine.
        removeStaleFolders();
        return;
    }
    // Cookies go at once, also for the pages that are still open until they
    // drop their views.
    m_profile->cookieStore()->deleteAllCookies();
    dropNullPages(m_pages);
    m_retirees.append({m_profile, m_folder, m_pages});
    m_profile = nullptr;
    m_folder.clear();
    m_pages.clear();
    Q_EMIT retiring();
    pageGone();
}

void WebDataStore::pageGone()
{
    // The page is still being destroyed: delete its profile from the event
    // loop, never from inside the page's destruction.
    QTimer::singleShot(0, this, &WebDataStore::dropFinishedRetirees);
}

void WebDataStore::dropFinishedRetirees()
{
    dropNullPages(m_pages);
    for (auto it = m_retirees.begin(); it != m_retirees.end();) {
        dropNullPages(it->pages);
        if (!it->pages.isEmpty()) {
            ++it;
            continue;
        }
        const QString folder = it->folder;
        const QString named = webEngineFolder() + u'/' + it->profile->storageName();
        delete it->profile;
        it = m_retirees.erase(it);
        // The cookie and storage databases go now. The engine's network and
        // preference services still write their last state into the folder
        // while they shut down, so it is removed once more when they are
        // done; what a crash leaves behind goes at the next start.
        QDir(folder).removeRecursively();
        QDir(named).removeRecursively();
        QTimer::singleShot(shutdownSettleTime, this, [this, folder, named] {
            QDir(folder).removeRecursively();
            QDir(named).removeRecursively();
            Q_EMIT retired(folder);
        });
    }
}

void WebDataStore::deleteAtExit()
{
    WebDataStore &store = instance();
    for (const Retiree &retiree : std::as_const(store.m_retirees))
        delete retiree.profile;
    store.m_retirees.clear();
    delete store.m_profile;
    store.m_profile = nullptr;
}

void clearWebLogin()
{
    WebDataStore::instance().clear();
}
