#include "account/service/Network.h"

#include <memory>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace {

// Asks the system's proxy settings for every request, as the platform's own
// HTTP client does (on Linux: http_proxy, https_proxy, no_proxy).
class SystemProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

// The main thread's manager goes before the application clears its
// instance: a manager destroyed later, with the application's other
// children, can leave its HTTP thread delivering an event to no application.
QPointer<QNetworkAccessManager> mainThreadNetwork;

void deleteMainThreadNetwork()
{
    delete mainThreadNetwork.data();
}

} // namespace

QNetworkAccessManager &sharedNetwork()
{
    thread_local QPointer<QNetworkAccessManager> shared;
    thread_local std::unique_ptr<QNetworkAccessManager> owned;
    if (!shared) {
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) {
            shared = new QNetworkAccessManager(app);
            mainThreadNetwork = shared;
            qAddPostRoutine(deleteMainThreadNetwork);
        } else {
            owned = std::make_unique<QNetworkAccessManager>();
            shared = owned.get();
        }
        shared->setProxyFactory(new SystemProxyFactory);
        // Safe unless a request says otherwise: nothing it carries follows a
        // redirect to another host.
        shared->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *shared;
}
