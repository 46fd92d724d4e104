#pragma once

class QOpenGLContext;

// Qt's web engine draws through an OpenGL context shared with the window's
// widgets. Asked for at launch (Qt::AA_ShareOpenGLContexts before the
// application object), Qt makes that context at start-up and so loads the
// OpenGL driver whenever a display exists. The web console is loaded later,
// so the shell makes the context itself just before it loads the web engine.
namespace GlobalShareContext {

// Sets Qt::AA_ShareOpenGLContexts and makes a context Qt's global share
// context, unless one is in force already; returns the one in force. The
// context lives until the application object goes. Main thread, after the
// QGuiApplication exists.
QOpenGLContext *install();

} // namespace GlobalShareContext
