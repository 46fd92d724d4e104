#include "main/GlobalShareContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

// Exported by QtGui and declared only in its private headers: the call that
// makes a context the global share context. A test pins it.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QtMessageHandler passedOn = nullptr;

// Qt warns that the attribute comes late, but the share context below is
// all the web engine needs of it; every other message passes on.
void withoutLateAttributeWarning(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message)
{
    if (type == QtWarningMsg && message.contains(u"AA_ShareOpenGLContexts"))
        return;
    passedOn(type, context, message);
}

} // namespace

namespace GlobalShareContext {

QOpenGLContext *install()
{
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        passedOn = qInstallMessageHandler(withoutLateAttributeWarning);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qInstallMessageHandler(passedOn);
    }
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
