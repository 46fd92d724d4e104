#include "main/GlobalShareContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QStringList>

#include <gtest/gtest.h>

// The shell makes the web engine's share context through a call QtGui
// exports only for its own modules. A Qt update that drops or changes it must
// fail here, not in the first web page of a user's session.
// It is made after the application object, without the warning Qt gives
// for an attribute set that late.
TEST(GlobalShareContext, BecomesQtsGlobalShareContextOnce)
{
    ASSERT_EQ(QOpenGLContext::globalShareContext(), nullptr)
        << "nothing may make a share context at launch";
    static QStringList messages;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            messages.append(message);
        });
    QOpenGLContext *context = GlobalShareContext::install();
    qWarning("a message of its own");
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, QStringList{QStringLiteral("a message of its own")});
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(QOpenGLContext::globalShareContext(), context);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_EQ(GlobalShareContext::install(), context);
}
