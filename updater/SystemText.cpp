#include "updater/SystemText.h"

#include <cstring>

QString systemText(int error)
{
    char buffer[256] = {};
    // The GNU form: the text may lie in the buffer or be a constant of the library.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}
