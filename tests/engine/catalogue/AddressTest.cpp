/*
 * Table-driven checks of three address helpers: stripProtocolSuffix splits an address into the
 * site part it keeps and the protocol path it removes, normalizeBase either rejects an address or
 * returns its kept site part, and hostOf extracts a lowercased host. Each parameterized suite
 * feeds one row per generated test and names the tests by row index. Where the two tables share an
 * input, normalizeBase's answer equals stripProtocolSuffix's stripped part.
 */
#include "engine/catalogue/Address.h"

#include <gtest/gtest.h>

namespace {

// One row: the raw input and both parts expected back. stripped plus removed need not rebuild the
// input, because outer whitespace, trailing slashes and doubled slashes are dropped.
struct StripCase
{
    const char *input;
    const char *stripped;
    const char *removed;
};

class StripProtocolSuffix : public ::testing::TestWithParam<StripCase>
{};

// Trailing slashes and whole protocol suffixes are peeled off; a real sub-path stays.
TEST_P(StripProtocolSuffix, PeelsSuffixesKeepingTheUsersSpelling)
{
    const auto &c = GetParam();
    // Both fields of the result are compared, so each row pins down where the cut falls and how
    // the removed suffix is spelled.
    const auto result = stripProtocolSuffix(QString::fromUtf8(c.input));
    EXPECT_EQ(result.stripped, QString::fromUtf8(c.stripped));
    EXPECT_EQ(result.removed, QString::fromUtf8(c.removed));
}

// "/v1beta" and "/V1" are removed whole. "/apiv1" and a lone "/gateway" stay in the stripped part,
// and in "/gateway/v1" only "/v1" goes. "/v1//v1/responses/" comes back as "/v1/v1/responses", and
// an input of only blanks and slashes gives two empty strings.
INSTANTIATE_TEST_SUITE_P(
    Table, StripProtocolSuffix,
    ::testing::Values(StripCase{" https://a.example/ ", "https://a.example", ""},
                      StripCase{"https://a.example/v1", "https://a.example", "/v1"},
                      StripCase{"https://a.example/v1/", "https://a.example", "/v1"},
                      StripCase{"https://a.example/anthropic/v1/messages", "https://a.example",
                                "/anthropic/v1/messages"},
                      StripCase{"https://a.example/v1beta", "https://a.example", "/v1beta"},
                      StripCase{"https://a.example/V1", "https://a.example", "/V1"},
                      StripCase{"https://a.example/anthropic/", "https://a.example", "/anthropic"},
                      StripCase{"https://a.example/gateway/v1", "https://a.example/gateway", "/v1"},
                      StripCase{"https://a.example/gateway", "https://a.example/gateway", ""},
                      StripCase{"https://a.example/apiv1", "https://a.example/apiv1", ""},
                      StripCase{"https://a.example/v1//v1/responses/", "https://a.example",
                                "/v1/v1/responses"},
                      StripCase{"\n https://a.example/v1/chat/completions\t", "https://a.example",
                                "/v1/chat/completions"},
                      StripCase{" // ", "", ""}),
    [](const auto &param) { return std::to_string(param.index); });

// A non-null expected is compared with the optional itself, so the row also requires a value to be
// present.
struct NormalizeCase
{
    const char *input;
    const char *expected; // nullptr: nothing
};

class NormalizeBase : public ::testing::TestWithParam<NormalizeCase>
{};

// Only http(s) addresses with a host and no query survive, as written.
TEST_P(NormalizeBase, AcceptsOnlyBareHttpSiteAddresses)
{
    const auto &c = GetParam();
    const auto result = normalizeBase(QString::fromUtf8(c.input));
    // The streamed message dereferences the optional, but gtest evaluates it only when the
    // expectation fails, which is exactly when a value is present.
    if (c.expected == nullptr)
        EXPECT_FALSE(result.has_value()) << c.input << " gave " << result->toStdString();
    else
        EXPECT_EQ(result, QString::fromUtf8(c.expected));
}

// Case and port are kept exactly as written. Missing scheme, an ftp scheme, a query, an empty
// host, empty input and a blank inside the host all give no value.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeBase,
    ::testing::Values(NormalizeCase{" https://a.example/ ", "https://a.example"},
                      NormalizeCase{"https://a.example/v1", "https://a.example"},
                      NormalizeCase{"https://a.example/v1/", "https://a.example"},
                      NormalizeCase{"https://a.example/anthropic/v1/messages", "https://a.example"},
                      NormalizeCase{"https://a.example/v1beta", "https://a.example"},
                      NormalizeCase{"https://a.example/gateway/v1", "https://a.example/gateway"},
                      NormalizeCase{"HTTPS://A.Example:8443/Sub", "HTTPS://A.Example:8443/Sub"},
                      NormalizeCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                      NormalizeCase{"a.example", nullptr},
                      NormalizeCase{"ftp://a.example", nullptr},
                      NormalizeCase{"https://a.example?x=1", nullptr},
                      NormalizeCase{"https:///path", nullptr}, NormalizeCase{"", nullptr},
                      NormalizeCase{"https://a b.example", nullptr}),
    [](const auto &param) { return std::to_string(param.index); });

// Hosts come back lowercased; an address without a scheme has no host.
TEST(HostOf, LowercasesAndNeedsAHost)
{
    // Only the host is returned, lowercased; scheme, port and path are dropped.
    EXPECT_EQ(hostOf(QStringLiteral("https://API.Example.COM/v1")),
              QStringLiteral("api.example.com"));
    EXPECT_EQ(hostOf(QStringLiteral("http://127.0.0.1:9/x")), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(hostOf(QStringLiteral("api.example.com")).has_value());
    EXPECT_FALSE(hostOf(QString()).has_value());
    // A leading blank yields no host, so unlike the other two helpers hostOf does not trim its
    // input.
    EXPECT_FALSE(hostOf(QStringLiteral(" https://a.example")).has_value());
}

} // namespace
