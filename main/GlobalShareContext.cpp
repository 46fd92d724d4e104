#include "main/GlobalShareContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

// Exported by QtGui and declared only in its private headers: the call that
// makes a context the global share context. A test pins it.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace GlobalShareContext {

QOpenGLContext *install()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QOpenGLContext *existing = QOpenGLContext::globalShareContext())
        return existing;
    auto *context = new QOpenGLContext(qGuiApp);
    // Without an OpenGL driver (the offscreen platform) the context stays
    // invalid; the web engine then draws in software.
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    return context;
}

} // namespace GlobalShareContext
