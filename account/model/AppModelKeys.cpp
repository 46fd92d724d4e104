#include "account/model/AppModel.h"

#include <algorithm>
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

namespace {

QCoro::Task<> loadKeysOf(QPointer<AppModel> model)
{
    try {
        if (model)
            co_await model->loadKeys();
    } catch (...) {
        // The model reports its own failures.
    }
}

} // namespace

void AppModel::reloadKeys()
{
    loadKeysOf(this);
}

QCoro::Task<> AppModel::loadKeys()
{
    // Settings that never arrived (a start without network) come along.
    loadSettings();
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
    setKeysLoaded(true);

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

QCoro::Task<std::optional<QString>> AppModel::loadGroups()
{
    QPointer<AppModel> self(this);
    QJsonValue reply;
    try {
        reply = co_await authed(QStringLiteral("/groups/available"));
    } catch (const APIError &error) {
        co_return error.errorDescription(); // the groups of the last good answer stay
    }
    const QJsonArray groups = reply.toArray();
    if (!reply.isArray() || JsonEntries::of(groups).size() != groups.size())
        co_return QStringLiteral("服务器返回的分组无法识别");
    if (self)
        setGroups(groups);
    co_return std::nullopt;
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
    // The keys known before, to tell a key this request made from older ones.
    std::optional<QSet<qint64>> knownIDs;
    if (m_keysLoaded) {
        knownIDs.emplace();
        for (const APIKey &key : std::as_const(m_keys))
            knownIDs->insert(key.id);
    }
    // Built before the await: g++ 12 cannot keep braced temporaries across one.
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("group_id"), groupID}};
    std::optional<QString> failure;
    try {
        co_await authed(QStringLiteral("/keys"), QStringLiteral("POST"), body);
    } catch (const APIError &error) {
        failure = QStringLiteral("创建失败：") + error.errorDescription();
    }
    if (!self)
        co_return !failure;
    co_await loadKeys();
    if (!self)
        co_return !failure;
    // A lost reply may hide a key the service did make: when the list now
    // holds a new key of that name and group, the creation is done.
    if (failure && !(knownIDs && m_keysLoaded && hasNewKey(*knownIDs, name, groupID))) {
        show(Banner::Kind::error, *failure);
        co_return false;
    }
    show(Banner::Kind::ok, QStringLiteral("密钥「") + name + QStringLiteral("」已创建"));
    co_return true;
}

bool AppModel::hasNewKey(const QSet<qint64> &knownIDs, const QString &name, qint64 groupID) const
{
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [&](const APIKey &key) {
        return !knownIDs.contains(key.id) && key.name == name && key.groupID == groupID;
    });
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
