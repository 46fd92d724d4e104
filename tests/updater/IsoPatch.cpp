#include "tests/updater/IsoPatch.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qsizetype blockSize = 2048;
constexpr qsizetype rootRecord = 16 * blockSize + 156; // in the primary volume descriptor

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void putBoth32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    qToBigEndian(value, bytes.data() + at + 4);
}

} // namespace

IsoPatch::IsoPatch(const QString &image)
{
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_image = file.readAll();
    if (m_image.size() < rootRecord + 34)
        return;
    const Record top = root();
    walk(top.extent, top.size, QString());
}

IsoPatch::Record IsoPatch::root() const
{
    Record record;
    record.path = QStringLiteral("/");
    record.offset = rootRecord;
    record.extent = le32(m_image, rootRecord + 2);
    record.size = le32(m_image, rootRecord + 10);
    record.folder = true;
    return record;
}

void IsoPatch::walk(quint32 extent, quint32 size, const QString &path)
{
    for (qsizetype block = 0; block < (size + blockSize - 1) / blockSize; ++block) {
        qsizetype at = (qsizetype(extent) + block) * blockSize;
        const qsizetype end = at + blockSize;
        while (at < end && at < m_image.size() && m_image.at(at) != 0) {
            const auto length = static_cast<quint8>(m_image.at(at));
            const auto nameLength = static_cast<quint8>(m_image.at(at + 32));
            const QByteArray isoName = m_image.mid(at + 33, nameLength);
            Record record;
            record.offset = at;
            record.extent = le32(m_image, at + 2);
            record.size = le32(m_image, at + 10);
            record.folder = (m_image.at(at + 25) & 2) != 0;
            QByteArray name = isoName;
            // System use entries follow the name, padded to an even offset.
            qsizetype entry = at + 33 + nameLength + (nameLength % 2 == 0 ? 1 : 0);
            while (entry + 4 <= at + length) {
                const auto entryLength = static_cast<quint8>(m_image.at(entry + 2));
                if (entryLength < 4)
                    break;
                if (m_image.mid(entry, 2) == "NM") {
                    record.nameAt = entry + 5;
                    name = m_image.mid(entry + 5, entryLength - 5);
                }
                entry += entryLength;
            }
            at += length;
            if (isoName == QByteArray(1, '\0') || isoName == QByteArray(1, '\1'))
                continue; // "." and ".."
            record.path = path + u'/' + QString::fromUtf8(name);
            m_records.append(record);
            if (record.folder)
                walk(record.extent, record.size, record.path);
        }
    }
}

const IsoPatch::Record *IsoPatch::find(const QString &path) const
{
    for (const Record &record : m_records) {
        if (record.path == path)
            return &record;
    }
    return nullptr;
}

void IsoPatch::setExtent(const Record &record, quint32 extent, quint32 size)
{
    putBoth32(m_image, record.offset + 2, extent);
    putBoth32(m_image, record.offset + 10, size);
}

void IsoPatch::rename(const Record &record, const QByteArray &name)
{
    Q_ASSERT(record.nameAt >= 0);
    m_image.replace(record.nameAt, name.size(), name);
}

bool IsoPatch::save(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(m_image) == m_image.size();
}
