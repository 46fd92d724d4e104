#pragma once

#include <stdexcept>

#include <QString>

// A failed file operation of the configuration writer, carrying the
// platform's own message for the user.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &message);
    QString message() const;
};
