#pragma once

#include <QColor>

// The twelve colours every view draws with; each is made once and shared.
namespace Palette {

const QColor &brand();
const QColor &brandSoft();
const QColor &sidebarBG();
const QColor &pageBG();
const QColor &line();
const QColor &ink();
const QColor &muted();
const QColor &ok();
const QColor &okSoft();
const QColor &warn();
const QColor &warnSoft();
const QColor &danger();

// The colour at an opacity (0 to 1).
QColor withOpacity(const QColor &color, qreal opacity);

} // namespace Palette
