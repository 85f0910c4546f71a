/*
 * Tests PageHost and the host program: loading a page library and handing out its widget,
 * reporting libraries that cannot serve a page, releasing the page before unloading, and
 * registering a library so that registeredLibraryPath finds it. libraryIsLoaded asks the dynamic
 * loader directly whether the library is still mapped into this process. EmptyDataFolders points
 * the XDG data variables at temporary folders, so registration lookups see only what a test writes
 * there. The program tests run the real host executable in that environment and check its exit
 * code and combined output.
 */
#include "page_host.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>

using namespace wardpage;

namespace {

const QString libraryPath = QStringLiteral(WARDPAGE_LIBRARY_PATH);

bool libraryIsLoaded()
{
    // RTLD_NOLOAD returns a handle only if the library is already mapped, and never loads it. A
    // handle it returns still counts as a reference, so the dlclose below is needed, or this probe
    // alone would keep the library loaded.
    void* handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

// A user data folder of our own, with no system-wide registrations to find either.
struct EmptyDataFolders {
    QTemporaryDir home;
    QTemporaryDir system;
    EmptyDataFolders()
    {
        // Both variables are set, so neither the real user's folder nor any system-wide folder can
        // supply a registration. A QProcess started afterwards inherits them.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system.path()));
    }
};

} // namespace

class PageHostTest : public QObject
{
    Q_OBJECT
private slots:
    // The three rows are a missing path, a file that is not a shared object, and a real shared
    // object without the expected entry point. The garbage row's path is only known at run time,
    // so its %1 is filled in by the test itself.
    void aLibraryThatCannotServeThePageIsReported_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("expectedMessage");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/libwardpage.so.1")
                                 << QStringLiteral("the page library /nonexistent/libwardpage.so.1 does not exist");
        QTest::newRow("not a library") << QStringLiteral("garbage")
                                       << QStringLiteral("cannot load the page library %1: ");
        QTest::newRow("another library") << QStringLiteral(WARDPAGE_NOT_A_PAGE_LIBRARY_PATH)
                                         << QStringLiteral(WARDPAGE_NOT_A_PAGE_LIBRARY_PATH
                                                           " is not a Wardpage library: it has no DllRegisterServer");
    }

    void aLibraryThatCannotServeThePageIsReported()
    {
        QFETCH(QString, library);
        QFETCH(QString, expectedMessage);
        QTemporaryDir folder;
        if (library == QStringLiteral("garbage")) {
            library = folder.filePath(QStringLiteral("libwardpage.so.1"));
            QFile file(library);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 'x' bytes, saved under a library's file name, so that the loader itself must
            // reject the file.
            file.write(QByteArray(4096, 'x'));
            file.close();
            expectedMessage = expectedMessage.arg(library);
        }
        PageHost host;
        QVERIFY(!host.load(library));
        // Only the start of the message is compared, so whatever the loader adds after the colon
        // may vary.
        QVERIFY2(host.errorText().startsWith(expectedMessage), qPrintable(host.errorText()));
        QVERIFY(!host.isLoaded());
        QCOMPARE(host.page(), nullptr);
    }

    // QPointer becomes null when its widget is deleted. Once the page has been reparented into a
    // window the test owns, this shows that release deletes the page before the library is
    // unloaded.
    void theLibraryIsUnloadedOnlyAfterItsPageIsGone()
    {
        PageHost host;
        QVERIFY2(host.load(libraryPath), qPrintable(host.errorText()));
        QVERIFY(host.isLoaded());
        QPointer<QWidget> page = host.page();
        QVERIFY(!page.isNull());

        QWidget window;
        page->setParent(&window);
        window.show();
        QVERIFY(libraryIsLoaded());

        host.release();
        QVERIFY(page.isNull()); // the library destroyed its widget, out of the host's window
        QVERIFY(!host.isLoaded());
        QVERIFY(!libraryIsLoaded());
    }

    void theHostFindsTheRegisteredLibrary()
    {
        EmptyDataFolders folders;
        QString error;
        // On failure registeredLibraryPath returns an empty optional and writes its reason into
        // error.
        QVERIFY(!registeredLibraryPath(error));
        QVERIFY2(error.startsWith(QStringLiteral("no Wardpage page is registered")), qPrintable(error));

        PageHost host;
        // Registering writes a record that the lookup finds, but loads nothing.
        QVERIFY2(host.registerLibrary(libraryPath), qPrintable(host.errorText()));
        QVERIFY(!host.isLoaded());
        QCOMPARE(registeredLibraryPath(error), std::optional<QString>(libraryPath));

        QVERIFY(host.unregisterLibrary(libraryPath));
        QVERIFY(!registeredLibraryPath(error));
    }

    // --help exits with 0 and every failure with 2. The expected text only has to appear somewhere
    // in the output.
    void theHostProgramFailsClearly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("expectedOutput");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("[LIBRARY]");
        QTest::newRow("nothing registered")
            << QStringList{} << 2
            << QStringLiteral("no Wardpage page is registered (looked for "
                              "wardpage/classes/{3e98bc61-4811-46b7-bc46-ac6efaccafc9}.registration in the user's "
                              "data folders); register it with: wardpage-host --register [LIBRARY]");
        QTest::newRow("missing library") << QStringList{QStringLiteral("/nonexistent/libwardpage.so.1")} << 2
                                         << QStringLiteral("the page library /nonexistent/libwardpage.so.1 does "
                                                           "not exist");
        QTest::newRow("two libraries") << QStringList{libraryPath, libraryPath} << 2
                                       << QStringLiteral("expected at most one library path; see --help");
    }

    void theHostProgramFailsClearly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, expectedStatus);
        QFETCH(QString, expectedOutput);
        EmptyDataFolders folders;
        QProcess host;
        host.start(QStringLiteral(WARDPAGE_HOST_PATH), arguments);
        // Waits up to 30 seconds; a timeout fails here instead of hanging the test run. NormalExit
        // rules out a crash that happens to leave a matching code.
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), expectedStatus);
        // Standard output and standard error are joined, so a message passes whichever stream
        // carries it.
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput() + host.readAllStandardError());
        QVERIFY2(output.contains(expectedOutput), qPrintable(output));
    }
};

QTEST_MAIN(PageHostTest)
#include "page_host_test.moc"
