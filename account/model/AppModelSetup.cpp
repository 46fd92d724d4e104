#include "account/model/AppModel.h"

#include <exception>

#include <QPointer>
#include <QScopeGuard>
#include <QStringList>

#include <QCoroFuture>

#include "account/service/APIError.h"
#include "account/service/ReplyValues.h"
#include "engine/platform/AppControl.h"

// The one-click setup: for an account without keys, the service creates the
// default keys and each is written into the tool it is meant for, reported in
// one summary banner.

namespace {

// The first active account key of the group; pasted keys never count.
std::optional<APIKey> defaultKey(const QList<APIKey> &keys, qint64 groupID)
{
    for (const APIKey &key : keys) {
        if (key.groupID == groupID && key.isActive())
            return key;
    }
    return std::nullopt;
}

QString summary(qint64 created, const QStringList &configured, const QStringList &others)
{
    QString text;
    if (created > 0)
        text += QStringLiteral("已为你创建 ") + QString::number(created) +
                QStringLiteral(" 个默认密钥。");
    if (!configured.isEmpty())
        text += QStringLiteral("已为你自动配好 ") + QString::number(configured.size()) +
                QStringLiteral(" 个软件：") + configured.join(u'、') + QStringLiteral("。");
    else
        text += QStringLiteral("没有需要配置的软件。");
    if (!others.isEmpty())
        text += u' ' + others.join(u'、') +
                QStringLiteral(" 原来接的是别的服务，没有改动，需要的话进去点「应用」。");
    text += QStringLiteral(" 还没装的软件，左侧点进去下载或一键安装，装好打开就能直接用。");
    return text;
}

} // namespace

QCoro::Task<> AppModel::autoSetupIfNeeded(bool force)
{
    if (!m_session || m_autoSetupRunning)
        co_return;
    // Tested and set with no suspension in between: two runs never overlap.
    setAutoSetupRunning(true);
    QPointer<AppModel> self(this);
    const auto done = qScopeGuard([self] {
        if (self)
            self->setAutoSetupRunning(false);
    });

    if (m_defaultKeySpecs.isEmpty()) {
        co_await loadDefaultKeySpecs();
        if (!self || m_defaultKeySpecs.isEmpty())
            co_return;
    }

    qint64 created = 0;
    if (m_keys.isEmpty()) {
        // Keys that could not be read are unknown, not none: asking for the
        // default keys then could give an account with keys a second set.
        if (!m_keysLoaded)
            co_return;
        bool answered = true;
        try {
            const QJsonValue reply = co_await authed(QStringLiteral("/keys/defaults"),
                                                     QStringLiteral("POST"), QJsonObject());
            created =
                ReplyValues::integer(reply.toObject().value(QStringLiteral("created"))).value_or(0);
        } catch (const APIError &) {
            answered = false;
        }
        if (!self)
            co_return;
        co_await loadKeys();
        if (!self)
            co_return;
        // The reply may be lost after the service made the keys: the account
        // had none, so the keys it holds now are the ones it made.
        if (!answered && m_keysLoaded)
            created = m_keys.size();
        if (created <= 0 && !force)
            co_return;
    } else if (!force) {
        co_return;
    }

    refreshLocal();
    QStringList configured;
    QStringList others;
    const QList<DefaultKeySpec> specs = m_defaultKeySpecs;
    for (const DefaultKeySpec &spec : specs) {
        if (!spec.tool)
            continue;
        const Tool tool = *spec.tool;
        const auto key = defaultKey(m_keys, spec.groupID);
        if (!key)
            continue;
        const ToolStatus status = m_statuses.value(tool);
        if (status.connected && !force)
            continue;
        if (!status.connected && status.otherHost && !force) {
            others.append(Tools::title(tool));
            continue;
        }
        // The application is not reopened: the user opens it when ready.
        if (const auto bundle = Tools::bundleID(tool);
            bundle && !AppControl::running(*bundle).isEmpty()) {
            co_await AppControl::quit(*bundle, m_timings.quitPolling);
            if (!self)
                co_return;
        }
        try {
            m_writer->apply(tool, key->key, key->id, {}, base(tool));
            configured.append(Tools::title(tool));
        } catch (const std::exception &) {
            others.append(Tools::title(tool));
        }
    }
    refreshLocal();
    show(Banner::Kind::ok, summary(created, configured, others));
}
