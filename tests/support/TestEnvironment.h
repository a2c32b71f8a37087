#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Every test process runs with a home and XDG folders of its own, made before the application
// object exists, so no test can read or write the user's real settings or data.
class TestEnvironment
{
public:
    // Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR at
    // fresh folders inside one temporary folder, removed when the process ends.
    static void isolate();
    static QString root();

    // The command line for QTest::qExec, with the test log sent to standard error unless the
    // caller chose an output, so standard output carries only the program's own lines.
    static QStringList testArguments(int argc, char** argv);
};

// QTEST_MAIN with the isolated environment set up first.
#define DORVANQUIST_TEST_MAIN(TestObject)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::isolate();                                                                                    \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, TestEnvironment::testArguments(argc, argv));                                          \
    }

// The same for tests without widgets.
#define DORVANQUIST_TEST_GUILESS_MAIN(TestObject)                                                                      \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::isolate();                                                                                    \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, TestEnvironment::testArguments(argc, argv));                                          \
    }
