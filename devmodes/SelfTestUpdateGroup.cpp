/*
 * Checks version comparison and update-manifest parsing without touching any files. Version
 * strings are compared pairwise by isNewerVersion. Manifests are built as JSON objects and passed
 * to UpdateInfo::parse, which is expected to give an empty result for a non-https download or a
 * missing mac entry.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "BuildSettings.h"
#include "devmodes/SelfTestFixtures.h"
#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "engine/catalogue/Settings.h"
#include "updater/UpdateInfo.h"
#include "updater/Version.h"

namespace SelfTestGroups {

void versionUpdate(SelfTestHarness &t, SelfTestState &)
{
    t.header(QStringLiteral("版本更新"));
    // Same date, later letter suffix: newer.
    t.check(isNewerVersion(QStringLiteral("20261123k"), QStringLiteral("20261123j")),
            QStringLiteral("20261123k 比 20261123j 新"));
    // A later date with no suffix beats an earlier date with any suffix, so the date compares
    // before the letter.
    t.check(isNewerVersion(QStringLiteral("20261124"), QStringLiteral("20261123z")),
            QStringLiteral("20261124 比 20261123z 新"));
    t.check(isNewerVersion(QStringLiteral("20261201a"), QStringLiteral("20261130k")),
            QStringLiteral("跨月比较"));
    // Equal versions, and older ones on the next check, must not count as newer.
    t.check(!isNewerVersion(QStringLiteral("20261123j"), QStringLiteral("20261123j")),
            QStringLiteral("同版本不提醒"));
    t.check(!isNewerVersion(QStringLiteral("20261122i"), QStringLiteral("20261123j")),
            QStringLiteral("旧版本不提醒"));

    // The download URL is built from the build's download host, so it uses that host's scheme.
    const QString image = QString::fromUtf8(BuildSettings::downloadHost) +
                          QStringLiteral("/toolbox/qorvex-toolbox.dmg?v=20261123k");
    const QJsonObject m1{
        {QStringLiteral("version"), QStringLiteral("20261123k")},
        {QStringLiteral("notes"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("page"), QString(SITE() + QStringLiteral("/download/#toolbox"))},
        {QStringLiteral("mac"), QJsonObject{{QStringLiteral("url"), image},
                                            {QStringLiteral("sha256"), QStringLiteral("ABC")},
                                            {QStringLiteral("size"), 123}}}};
    const auto parsed = UpdateInfo::parse(QJsonDocument(m1).toJson());
    // The sha256 given as "ABC" is expected back as lowercase "abc", and size as the number 123.
    t.check(parsed && parsed->version == u"20261123k" && parsed->notes.size() == 2 &&
                parsed->sha256 == QStringLiteral("abc") && parsed->size == 123,
            QStringLiteral("解析更新清单"));

    // A plain http download URL must make parse give no result.
    const QJsonObject m2{{QStringLiteral("version"), QStringLiteral("x")},
                         {QStringLiteral("mac"),
                          QJsonObject{{QStringLiteral("url"), SelfTestFixtures::plainHttpImage}}}};
    t.check(!UpdateInfo::parse(QJsonDocument(m2).toJson()),
            QStringLiteral("拒绝非 https 下载地址"));

    // A manifest without a mac object must also give no result.
    const QJsonObject m3{{QStringLiteral("version"), QStringLiteral("x")}};
    t.check(!UpdateInfo::parse(QJsonDocument(m3).toJson()),
            QStringLiteral("没有 mac 安装包时不提醒"));
}

} // namespace SelfTestGroups
