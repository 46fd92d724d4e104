#include "account/model/AppModel.h"

#include <utility>

#include <QPointer>
#include <QScopeGuard>

#include "account/service/APIError.h"
#include "account/service/ReplyValues.h"
#include "engine/catalogue/Format.h"
#include "engine/catalogue/Settings.h"
#include "engine/editors/JsonEntries.h"

// The account's keys, balance and user object, the key groups it may use,
// key creation and keys pasted by hand. Every request is an authenticated one.

QCoro::Task<> AppModel::loadKeys()
{
    if (!m_session)
        co_return;
    QPointer<AppModel> self(this);
    setLoadingKeys(true);
    const auto done = qScopeGuard([self] {
        if (self)
            self->setLoadingKeys(false);
    });

    QJsonValue page;
    try {
        page = co_await authed(QStringLiteral("/keys?page=1&page_size=100"));
    } catch (const APIError &error) {
        if (self)
            self->show(Banner::Kind::error, error.errorDescription());
        co_return;
    }
    // A logout while the request ran has cleared the keys; an answer for the
    // ended login must not bring them back.
    if (!self || !self->m_session)
        co_return;

    // One page only: at most the first 100 keys. A list holding anything but
    // key objects is no list at all; single keys that do not decode are left out.
    QList<APIKey> keys;
    for (const QJsonValue &item : JsonEntries::of(page.toObject().value(QStringLiteral("items")))) {
        if (auto key = APIKey::fromJson(item.toObject()))
            keys.append(std::move(*key));
    }
    setKeys(std::move(keys));

    QJsonValue user;
    try {
        user = co_await authed(QStringLiteral("/auth/me"));
    } catch (const APIError &) {
        co_return; // the balance and user object of the last good answer stay
    }
    if (!self || !self->m_session || !user.isObject())
        co_return;
    const QJsonObject account = user.toObject();
    setBalance(ReplyValues::number(account.value(QStringLiteral("balance"))));
    setUserJSON(account);
}

QCoro::Task<> AppModel::loadGroups()
{
    QPointer<AppModel> self(this);
    QJsonValue reply;
    try {
        reply = co_await authed(QStringLiteral("/groups/available"));
    } catch (const APIError &) {
        co_return; // the groups of the last good answer stay
    }
    if (!self || !reply.isArray())
        co_return;
    const QJsonArray groups = reply.toArray();
    if (JsonEntries::of(groups).size() != groups.size())
        co_return;
    setGroups(groups);
}

QJsonArray AppModel::groups(std::optional<Tool> tool) const
{
    if (!tool)
        return m_groups;
    const QSet<QString> platforms = Tools::platforms(*tool);
    QJsonArray fitting;
    for (const QJsonValue &group : m_groups) {
        const auto platform = ReplyValues::text(group.toObject().value(QStringLiteral("platform")));
        if (platforms.contains(platform.value_or(QString())))
            fitting.append(group);
    }
    return fitting;
}

QCoro::Task<bool> AppModel::createKey(QString name, qint64 groupID)
{
    QPointer<AppModel> self(this);
    // Built before the await: g++ 12 cannot keep braced temporaries across one.
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("group_id"), groupID}};
    try {
        co_await authed(QStringLiteral("/keys"), QStringLiteral("POST"), body);
    } catch (const APIError &error) {
        if (self)
            self->show(Banner::Kind::error,
                       QStringLiteral("创建失败：") + error.errorDescription());
        co_return false;
    }
    if (!self)
        co_return true;
    co_await loadKeys();
    if (self)
        self->show(Banner::Kind::ok, QStringLiteral("密钥「") + name + QStringLiteral("」已创建"));
    co_return true;
}

QCoro::Task<AppModel::QuickCreate> AppModel::quickCreateKey(Tool tool)
{
    QPointer<AppModel> self(this);
    co_await loadGroups();
    if (!self)
        co_return QuickCreate::failed;

    const QJsonArray fitting = groups(tool);
    if (fitting.size() == 1) {
        const QJsonObject group = fitting.first().toObject();
        if (const auto id = ReplyValues::integer(group.value(QStringLiteral("id")))) {
            // An empty group name is still the group's name.
            const QString name =
                ReplyValues::text(group.value(QStringLiteral("name"))).value_or(Tools::title(tool));
            const bool created = co_await createKey(name, *id);
            co_return created ? QuickCreate::created : QuickCreate::failed;
        }
    }
    if (fitting.isEmpty() && !m_groups.isEmpty()) {
        show(Banner::Kind::error, QStringLiteral("qorvex 暂时没有 ") + Tools::title(tool) +
                                      QStringLiteral(" 能用的分组。"));
        co_return QuickCreate::failed;
    }
    co_return QuickCreate::needsChoice;
}

std::optional<APIKey> AppModel::addPasted(const QString &text)
{
    const QString key = text.trimmed();
    if (!key.startsWith(keyPrefix()) || graphemes(key).size() < 20)
        return std::nullopt;
    for (const APIKey &pasted : m_pastedKeys) {
        if (pasted.key == key)
            return pasted;
    }
    // Negative ids mark keys that are never sent to the service or recorded.
    const APIKey pasted(-1 - m_pastedKeys.size(), key, QStringLiteral("手动粘贴的密钥"),
                        QStringLiteral("未知分组"), QString());
    QList<APIKey> all = m_pastedKeys;
    all.append(pasted);
    setPastedKeys(std::move(all));
    return pasted;
}
