#pragma once

#include <QtGlobal>

// The web engine tells of a render process that ended only from its own
// tasks, which do not run while a page's dialog waits in a nested event
// loop; the kernel's process table tells at once.
namespace RenderProcess {

// Whether the process with this id is gone or a zombie; false for an
// unknown id (0) or where the process table cannot be read.
bool ended(qint64 pid);

} // namespace RenderProcess
