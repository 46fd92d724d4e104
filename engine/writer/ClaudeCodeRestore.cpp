// Restore of Claude Code's state file: the tool keeps its projects, history,
// servers and account there and writes it all the time, so a restore weeks
// after the apply takes back only the one member the apply set.

#include "engine/writer/Writer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

const QString onboarding = QStringLiteral("hasCompletedOnboarding");

} // namespace

Writer::StateRestore Writer::claudeStateRestore(const ApplyRecord &record) const
{
    using Action = StateRestore::Action;
    const QString state = ccState();
    const auto backup = record.backups.constFind(state);
    const bool backedUp = backup != record.backups.cend();
    // A dangling link's target is what the apply noted as created.
    const bool created =
        record.created.contains(state) || record.created.contains(AtomicFile::finalTarget(state));
    // Not written by the apply, or nothing to compare against: as recorded
    // (a missing backup leaves the file alone there too).
    if ((!backedUp && !created) || (backedUp && !QFileInfo::exists(*backup)))
        return {};
    QFile file(state);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray now = file.readAll();

    // The apply wrote the earlier members with the flag set, in the writer's
    // JSON form; bytes equal to that are the apply's own.
    const QJsonObject before = backedUp ? readJSON(*backup) : QJsonObject();
    QJsonObject applied = before;
    applied.insert(onboarding, true);
    if (now == jsonBytes(applied))
        return {};

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(now, &error);
    // What the tool wrote instead is not ours to judge.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {Action::leave, {}};
    QJsonObject restored = document.object();
    if (before.contains(onboarding))
        restored.insert(onboarding, before.value(onboarding));
    else
        restored.remove(onboarding);
    if (created && restored.isEmpty())
        return {Action::remove, {}};
    if (restored == document.object())
        return {Action::leave, {}};
    return {Action::write, jsonBytes(restored)};
}
