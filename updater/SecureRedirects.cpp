#include "updater/SecureRedirects.h"

#include <QNetworkRequest>
#include <QUrl>

namespace SecureRedirects {

void prepare(QNetworkRequest &request)
{
    // Not the policy where the reply asks before each hop: Qt 6.4 follows
    // each later hop once more for every earlier one.
    if (request.url().scheme() != u"https") {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        return;
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumHops);
}

} // namespace SecureRedirects
