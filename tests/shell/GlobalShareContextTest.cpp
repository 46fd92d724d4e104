#include "main/GlobalShareContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <gtest/gtest.h>

// The shell makes the web engine's share context through a call QtGui
// exports only for its own modules. A Qt update that drops or changes it must
// fail here, not in the first web page of a user's session.
TEST(GlobalShareContext, BecomesQtsGlobalShareContextOnce)
{
    ASSERT_EQ(QOpenGLContext::globalShareContext(), nullptr)
        << "nothing may make a share context at launch";
    QOpenGLContext *context = GlobalShareContext::install();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(QOpenGLContext::globalShareContext(), context);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_EQ(GlobalShareContext::install(), context);
}
