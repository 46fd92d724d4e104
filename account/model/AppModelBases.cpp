#include "account/model/AppModel.h"

#include <utility>

#include "account/stores/BaseStore.h"
#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"

// Per-tool custom API addresses: storing one, and the save action of the
// address card, which re-applies the key in use so the address takes effect.

namespace {

// Blanks only: spaces and tabs, as typed into a one-line field.
QString withoutBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The key the tool's configuration uses, for re-writing it with a new
// address: found by its text among all keys, else made on the spot from that
// text; without a text, an account key with the recorded id.
std::optional<APIKey> keyInUse(const ToolStatus &status, const QList<APIKey> &keys,
                               const QList<APIKey> &pasted)
{
    if (status.key) {
        for (const QList<APIKey> *list : {&keys, &pasted}) {
            for (const APIKey &key : *list) {
                if (key.key == *status.key)
                    return key;
            }
        }
        return APIKey(status.keyID.value_or(-1), *status.key, QStringLiteral("当前密钥"), QString(),
                      QString());
    }
    if (status.keyID) {
        for (const APIKey &key : keys) {
            if (key.id == *status.keyID)
                return key;
        }
    }
    return std::nullopt;
}

} // namespace

bool AppModel::setCustomBase(Tool tool, const std::optional<QString> &value)
{
    QMap<QString, QString> bases = m_customBases;
    if (value && !withoutBlanks(*value).isEmpty()) {
        const auto normalized = normalizeBase(*value);
        if (!normalized)
            return false;
        bases.insert(Tools::rawValue(tool), *normalized);
    } else {
        bases.remove(Tools::rawValue(tool));
    }
    if (const auto failure = BaseStore::save(bases)) {
        // What the next start will find is what counts: back to the file.
        show(Banner::Kind::error,
             Tools::title(tool) + QStringLiteral(" 的 API 地址没有保存：") + *failure);
        setCustomBases(BaseStore::load());
        registerHosts();
        refreshLocal();
        return false;
    }
    setCustomBases(std::move(bases));
    registerHosts();
    refreshLocal();
    return true;
}

QCoro::Task<bool> AppModel::saveBase(Tool tool, QString text)
{
    const QString typed = text.trimmed();
    const QString removed = stripProtocolSuffix(typed).removed;
    const auto normalized = normalizeBase(typed);
    if (!typed.isEmpty() && !normalized) {
        show(Banner::Kind::error,
             QStringLiteral("地址格式不对：要以 https:// 开头，例如 ") + defaultSite());
        co_return false;
    }

    const QString previous = base(tool);
    // Typing the default address, or clearing the field, removes the custom
    // address instead of storing a copy of the default.
    const bool isDefault = typed.isEmpty() || *normalized == m_adminBase;
    if (!setCustomBase(tool, isDefault ? std::nullopt : std::optional<QString>(typed)))
        co_return false; // not saved: its banner is shown
    const QString current = base(tool);

    const QString title = Tools::title(tool);
    const QString note = removed.isEmpty() ? QString()
                                           : QStringLiteral("（已自动去掉结尾的 ") + removed +
                                                 QStringLiteral("：工具箱只填站点地址，") + title +
                                                 QStringLiteral(" 需要的路径会自动加上）");
    const ToolStatus status = m_statuses.value(tool);

    if (!status.connected) {
        show(Banner::Kind::ok, title + QStringLiteral(" 的 API 地址已设为 ") + current + note +
                                   QStringLiteral("。选一个密钥点「应用」后生效。"));
        co_return true;
    }
    if (status.configuredBase == current && previous == current) {
        show(Banner::Kind::ok, title + QStringLiteral(" 已经在用 ") + current +
                                   QStringLiteral("，不用改") + note + QStringLiteral("。"));
        co_return true;
    }
    const auto key = keyInUse(status, m_keys, m_pastedKeys);
    if (!key) {
        show(Banner::Kind::ok,
             title + QStringLiteral(" 的 API 地址已设为 ") + current + note +
                 QStringLiteral("。读不到当前密钥，请在下方密钥上点「应用」让新地址生效。"));
        co_return true;
    }
    const QString prefix = QStringLiteral("已把 ") + title + QStringLiteral(" 的 API 地址改为 ") +
                           current + (note.isEmpty() ? QString() : note + u' ') +
                           QStringLiteral("，");
    co_await apply(tool, *key, prefix);
    co_return true;
}
