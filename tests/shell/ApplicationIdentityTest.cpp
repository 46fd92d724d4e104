#include "main/ApplicationIdentity.h"

#include <gtest/gtest.h>

namespace {

// The maker's name and domain come from the reverse-domain bundle identifier.
TEST(ApplicationIdentityTest, FromBundleIdentifier)
{
    struct Case
    {
        QString identifier;
        QString organisation;
        QString domain;
    };
    const Case cases[] = {
        {QStringLiteral("com.qorvex.toolbox"), QStringLiteral("qorvex"),
         QStringLiteral("qorvex.com")},
        {QStringLiteral("uk.co.maker.tool"), QStringLiteral("maker"),
         QStringLiteral("maker.co.uk")},
        {QStringLiteral("toolbox"), QStringLiteral("toolbox"), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        const ApplicationIdentity identity =
            ApplicationIdentity::fromBundleIdentifier(c.identifier);
        EXPECT_EQ(identity.organisation, c.organisation);
        EXPECT_EQ(identity.domain, c.domain);
    }
}

} // namespace
