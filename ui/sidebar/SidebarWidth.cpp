#include "ui/sidebar/SidebarWidth.h"

#include <algorithm>

#include <QSettings>

namespace {

QString settingsKey()
{
    return QStringLiteral("sidebarWidth");
}

} // namespace

double SidebarWidth::load()
{
    bool ok = false;
    const double width = QSettings().value(settingsKey()).toDouble(&ok);
    return ok ? width : defaultWidth;
}

void SidebarWidth::save(double width)
{
    QSettings().setValue(settingsKey(), width);
}

double SidebarWidth::dragged(double start, double translation)
{
    return std::clamp(start + translation, minimum, maximum);
}
