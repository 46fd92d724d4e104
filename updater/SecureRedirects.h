#pragma once

class QNetworkRequest;

// The redirect rule of the manifest and the image: a download host may hand
// over to any https host (a CDN, say) for a few hops, as a browser would,
// and never to plain http. What arrives is trusted only through the
// manifest's size and SHA-256, so its host decides nothing; the service API
// keeps its own same-origin rule.
namespace SecureRedirects {

inline constexpr int maximumHops = 5;

// Sets the request's redirect policy: an https request follows redirects to
// https addresses (Qt refuses one to http as insecure), up to maximumHops; a
// request that is not https already follows none, so plain http never leads
// anywhere.
void prepare(QNetworkRequest &request);

} // namespace SecureRedirects
