#pragma once

#include <QTemporaryDir>

// The environment every test process starts from, set in main before Qt or
// any test reads it: HOME and TMPDIR point at a fresh temporary folder, so
// nothing can touch the real home; no site or snapshot override is
// inherited, and no proxy, as tests talk only to stand-ins on 127.0.0.1.
// The folder lives as long as this object.
class TestProcess final
{
public:
    enum class Platform
    {
        inherited,
        // Widget tests draw off-screen unless the caller chose a platform.
        offscreenUnlessSet,
    };

    explicit TestProcess(Platform platform = Platform::inherited);
    Q_DISABLE_COPY_MOVE(TestProcess)

    // False when no temporary folder could be made; nothing is set then.
    bool isValid() const { return m_home.isValid(); }

private:
    QTemporaryDir m_home;
};
