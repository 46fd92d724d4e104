#include "engine/writer/FileError.h"

FileError::FileError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

QString FileError::message() const
{
    return QString::fromStdString(what());
}
