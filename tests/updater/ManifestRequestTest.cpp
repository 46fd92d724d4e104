#include "updater/ManifestRequest.h"

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "updater/Version.h"

namespace {

struct AddressCase
{
    const char *scenario;
    const char *configured;
    const char *expected; // nothing: no address
};

class ManifestAddress : public ::testing::TestWithParam<AddressCase>
{};

// "t" is appended after the address's own query items, which keep their form.
TEST_P(ManifestAddress, AppendsTime)
{
    const AddressCase &c = GetParam();
    const auto url = ManifestRequest::address(QString::fromUtf8(c.configured), 1767225600);
    if (!c.expected) {
        EXPECT_FALSE(url.has_value()) << c.scenario;
        return;
    }
    ASSERT_TRUE(url.has_value()) << c.scenario;
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected)) << c.scenario;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ManifestAddress,
    ::testing::Values(AddressCase{"no query", "https://q.example/m.json",
                                  "https://q.example/m.json?t=1767225600"},
                      AddressCase{"existing items", "https://q.example/m.json?channel=beta&x=a%20b",
                                  "https://q.example/m.json?channel=beta&x=a%20b&t=1767225600"},
                      AddressCase{"existing t stays", "https://q.example/m.json?t=1",
                                  "https://q.example/m.json?t=1&t=1767225600"},
                      AddressCase{"not an address", "https://q example/m.json", nullptr},
                      AddressCase{"empty", "", nullptr}),
    [](const auto &param) { return std::to_string(param.index); });

// The configured address wins verbatim; otherwise the site's manifest.
TEST(ManifestRequestTest, ManifestURLFromEnvironment)
{
    EXPECT_EQ(manifestURLFrom(QStringLiteral(" http://x/y ")), QStringLiteral(" http://x/y "));
    EXPECT_EQ(manifestURLFrom(std::nullopt),
              SITE() + QStringLiteral("/download/toolbox-latest.json"));
}

// The request skips caches, carries the version as User-Agent and the time-out.
TEST(ManifestRequestTest, RequestShape)
{
    const QNetworkRequest request = ManifestRequest::request(
        QUrl(QStringLiteral("https://q.example/m.json?t=1")), ManifestRequest::defaultTimeout);
    EXPECT_EQ(request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(),
              QNetworkRequest::AlwaysNetwork);
    EXPECT_EQ(request.rawHeader("User-Agent"),
              QByteArray("qorvex-toolbox-mac/") + APP_VERSION().toUtf8());
    EXPECT_EQ(request.transferTimeout(), 15000);
}

} // namespace
