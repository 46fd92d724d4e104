#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

// A test whose running user's home is a fresh temporary folder: for code that
// always works under QDir::homePath(), such as the session and address stores.
class UserHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("HOME", m_previousHome); }

    TempHome home;

private:
    QByteArray m_previousHome;
};
