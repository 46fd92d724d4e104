/*
 * Sets up what one self-test run shares: a uniquely named main home with its writer, two fixture
 * keys, and an optional second home made on demand.
 */
#include "devmodes/SelfTestState.h"

#include <QUuid>

#include "engine/catalogue/Settings.h"

namespace {

// An uppercase UUID without braces makes each folder name unique within the temporary folder.
QString freshFolder(const QString &tempFolder, const QString &prefix)
{
    return tempFolder + u'/' + prefix +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

SelfTestState::SelfTestState(const QString &temp)
    : tempFolder(temp)
    , home(freshFolder(temp, QStringLiteral("qorvex-selftest-")))
    , writer(home)
    , key1(keyPrefix() +
           QStringLiteral("Q7mVx2Lr9KpT4wZc8NfB3hYd6GsJ1uEa5RqW0nXk2PtM7vCb4LyH9oDs3FgU"))
    , key2(key1 + u'2')
{}

Writer &SelfTestState::makeSecondHome()
{
    // Each call replaces home2 and writer2, dropping any earlier second writer.
    home2 = freshFolder(tempFolder, QStringLiteral("qorvex-auto-"));
    writer2 = std::make_unique<Writer>(home2);
    return *writer2;
}
