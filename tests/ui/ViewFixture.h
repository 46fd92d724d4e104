#pragma once

#include <ostream>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "account/AppModel.h"
#include "account/Session.h"
#include "tests/account/ModelFixture.h"
#include "tests/support/Await.h"
#include "tests/ui/Render.h"

// Readable failures: QString printed as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A real model over a fresh home, talking to the stand-in service, for views.
class ViewTest : public ModelTest
{
protected:
    // A model logged in to the stand-in without the login card; its keys
    // are loaded.
    AppModel &loggedInModel()
    {
        AppModel &model = makeModel();
        const auto [access, refresh] = service.issueTokens();
        model.setSession(Session{access, refresh, service.account().email});
        awaitTask(model.loadKeys());
        return model;
    }

    template <typename T = QWidget> static T *child(const QWidget *root, const QString &name)
    {
        T *found = root->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    }

    // The widget would be seen if its window were shown.
    static bool shown(const QWidget *widget)
    {
        return widget && widget->isVisibleTo(widget->window());
    }
};
