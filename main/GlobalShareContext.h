#pragma once

class QOpenGLContext;

// Qt's web engine starts only with a global share context in force, even
// though the web console draws its pages in software (it crashes without
// one). Asked for at launch (Qt::AA_ShareOpenGLContexts before the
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
