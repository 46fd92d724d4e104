#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A folder of the build machine named in a program is a place the program
// may reach on a user's machine, where anybody could have made it. Debug
// information names them for the debugger only and is left out here.
TEST(ProgramFolders, NeitherProgramNamesTheBuildOrSourceFolder)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(QT_NO_DEBUG)
    GTEST_SKIP() << "sanitizer and debug builds name their source files on purpose";
#endif
    const QTemporaryDir stripped;
    ASSERT_TRUE(stripped.isValid());
    const QList<QByteArray> folders{QByteArrayLiteral(QORVEX_BUILD_DIR "/"),
                                    QByteArrayLiteral(QORVEX_SOURCE_DIR "/")};
    for (const QString &program : {QStringLiteral(QORVEX_APPLICATION_EXECUTABLE),
                                   QStringLiteral(QORVEX_WEB_CONSOLE_PLUGIN)}) {
        const QString copy = stripped.filePath(QStringLiteral("program"));
        QFile::remove(copy);
        ASSERT_EQ(QProcess::execute(QStringLiteral("objcopy"),
                                    {QStringLiteral("--strip-debug"), program, copy}),
                  0)
            << qPrintable(program);
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QByteArray &folder : folders) {
            // As a C string and as a QStringLiteral stores it (UTF-16).
            const QString text = QString::fromUtf8(folder);
            const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()),
                                   text.size() * qsizetype(sizeof(char16_t)));
            EXPECT_FALSE(bytes.contains(folder))
                << qPrintable(program) << " names " << folder.data();
            EXPECT_FALSE(bytes.contains(utf16))
                << qPrintable(program) << " names " << folder.data() << " in UTF-16";
        }
    }
}
