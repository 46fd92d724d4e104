#include "engine/writer/ShellHitText.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *text;
    const char *shown;
};

// Addresses on a start-up line keep their scheme, host, port and path; the
// user name, the password and every query value are cut as keys are (of a
// short one nothing shows); any provider's "sk-" key on the line is cut
// wherever it stands; the rest of the line is left as it is.
TEST(ShellHitTextTest, AddressesAndKeysOnALine)
{
    const Case cases[] = {
        // The line users sent to support.
        {"export ANTHROPIC_BASE_URL=https://bob:S3cretPassw0rd@gw.example.com/v1"
         "?api_key=sk-ant-api03-AbCdEfGhIjKlMn",
         "export ANTHROPIC_BASE_URL=https://…:S3cr…@gw.example.com/v1?api_key=sk-a…"},
        {"export ANTHROPIC_BASE_URL=\"https://alice.smith@gw.example.com:8443/relay/v1"
         "?key=qx-Ab12cdEF_gh&region=eu-west#top\" # mine",
         "export ANTHROPIC_BASE_URL=\"https://alic…@gw.example.com:8443/relay/v1"
         "?key=qx-Ab12…&region=eu-w…#top\" # mine"},
        {"export ANTHROPIC_BASE_URL='https://me:pw@gw.example.com/?v=1'",
         "export ANTHROPIC_BASE_URL='https://…:…@gw.example.com/?v=…'"},
        // A password may hold an unencoded "@": the host follows the last.
        {"export ANTHROPIC_BASE_URL=https://bob:p@ss@gw.example.com/",
         "export ANTHROPIC_BASE_URL=https://…:…@gw.example.com/"},
        {"export ANTHROPIC_BASE_URL=https://qx-Ab12cdEF_gh@gw.example.com",
         "export ANTHROPIC_BASE_URL=https://qx-Ab12…@gw.example.com"},
        // Keys in the path, in a comment, after a key value.
        {"export ANTHROPIC_BASE_URL=https://gw.example.com/k/sk-ant-api03-AbCdEf/v1",
         "export ANTHROPIC_BASE_URL=https://gw.example.com/k/sk-a…/v1"},
        {"export ANTHROPIC_MODEL=opus # old sk-proj-AbCdEfGh12345678 and qx-Zz99secret",
         "export ANTHROPIC_MODEL=opus # old sk-p… and qx-Zz99…"},
        {"export ANTHROPIC_API_KEY=sk-ant-api03-AbCdEf; curl "
         "https://gateway-production.example.com",
         "export ANTHROPIC_API_KEY=sk-a…; curl https://gateway-production.example.com"},
        // Nothing else changes: hosts, ports, paths, query names, empty values.
        {"export ANTHROPIC_BASE_URL=http://[::1]:8080/anthropic",
         "export ANTHROPIC_BASE_URL=http://[::1]:8080/anthropic"},
        {"export ANTHROPIC_BASE_URL=https://sk-proxy-gateway.example.com/v1?debug&x=#frag",
         "export ANTHROPIC_BASE_URL=https://sk-proxy-gateway.example.com/v1?debug&x=#frag"},
        {"export ANTHROPIC_BASE_URL=\"$RELAY/v1\" # task-runner-settings",
         "export ANTHROPIC_BASE_URL=\"$RELAY/v1\" # task-runner-settings"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellHitText::shown(QString::fromUtf8(c.text)).toStdString(), c.shown) << c.text;
}

// The desktop session's values are literal: an address ends only at a
// blank, so a quote in a password cannot end it early.
TEST(ShellHitTextTest, AddressesAndKeysInASessionValue)
{
    struct Variable
    {
        const char *name;
        Case value;
    };
    const Variable cases[] = {
        {"ANTHROPIC_BASE_URL",
         {"https://bob:S3cretPassw0rd@gw.example.com/v1?api_key=sk-ant-api03-AbCdEfGhIjKlMn",
          "https://…:S3cr…@gw.example.com/v1?api_key=sk-a…"}},
        {"ANTHROPIC_BASE_URL",
         {"https://bob:pa\"ss'word@gw.example.com/v1", "https://…:pa\"s…@gw.example.com/v1"}},
        {"ANTHROPIC_BASE_URL",
         {"https://gw.example.com:8443/relay", "https://gw.example.com:8443/relay"}},
        {"ANTHROPIC_MODEL", {"opus sk-ant-api03-AbCdEfGh", "opus sk-a…"}},
        {"ANTHROPIC_API_KEY", {"https://bob:pw@gw.example.com", "http…"}},
    };
    for (const Variable &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ShellHitText::assignment(name, QString::fromUtf8(c.value.text)),
                  name + u'=' + QString::fromUtf8(c.value.shown))
            << c.value.text;
    }
}

} // namespace
