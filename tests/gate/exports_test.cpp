// Wardpage loaded as a host loads it: by path, through its four entry points only.

#include "wardpage.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <dlfcn.h>

#include <memory>

using namespace wardpage;

namespace {

// Path of the built library, fixed at build time by the WARDPAGE_LIBRARY_PATH macro. Every test
// loads, runs tools on or reads this one file, and the registration test expects it verbatim after
// "Library=".
const QString libraryPath = QStringLiteral(WARDPAGE_LIBRARY_PATH);

// Resolves an exported symbol in the handle that dlopen returned and casts it to the given
// function-pointer type. A missing symbol aborts the whole run with qFatal rather than failing one
// check, since no later test could call it.
template <typename Function> Function entryPoint(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (address == nullptr)
        qFatal("missing entry point %s", name);
    return reinterpret_cast<Function>(address);
}

// Expected location of the registration under a given data home: a file named by the page's class
// id in braces, inside wardpage/classes.
QString registrationFile(const QString& dataHome)
{
    return dataHome + QStringLiteral("/wardpage/classes/{3e98bc61-4811-46b7-bc46-ac6efaccafc9}.registration");
}

// Runs an external tool and returns its standard output. A run that takes over 30 seconds or exits
// nonzero aborts the whole run, so callers never parse partial or failed output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Runs the work on a fresh QThread and blocks until it ends, so anything the work wrote through
// captured references is complete before the caller reads it. The unique_ptr deletes the thread
// only after wait returns.
template <typename Work> void onAnotherThread(Work work)
{
    const std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    thread->wait();
}

} // namespace

// Loads the library with dlopen and drives it only through the four resolved pointers, as a host
// would. Every test shares the handle and pointers set in initTestCase.
class ExportsTest : public QObject
{
    Q_OBJECT

    void* library_ = nullptr;
    DllRegisterServerFunction registerServer_ = nullptr;
    DllUnregisterServerFunction unregisterServer_ = nullptr;
    DllGetClassObjectFunction getClassObject_ = nullptr;
    DllCanUnloadNowFunction canUnloadNow_ = nullptr;

    // Asks the library for the page's class factory. The caller holds one reference and must
    // release it, and any refusal aborts the run.
    ClassFactory* pageFactory()
    {
        ClassFactory* factory = nullptr;
        if (getClassObject_(&GatePageClassId, &factory) != Result::Ok || factory == nullptr)
            qFatal("no factory for the page");
        return factory;
    }

private slots:
    void initTestCase()
    {
        // RTLD_NOW resolves all of the library's symbols at load time, so an unresolved dependency
        // fails here. RTLD_LOCAL keeps its symbols out of the global namespace.
        library_ = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library_ != nullptr, dlerror());
        registerServer_ = entryPoint<DllRegisterServerFunction>(library_, "DllRegisterServer");
        unregisterServer_ = entryPoint<DllUnregisterServerFunction>(library_, "DllUnregisterServer");
        getClassObject_ = entryPoint<DllGetClassObjectFunction>(library_, "DllGetClassObject");
        canUnloadNow_ = entryPoint<DllCanUnloadNowFunction>(library_, "DllCanUnloadNow");
    }

    void cleanupTestCase()
    {
        // Runs after all tests, so it catches a factory, page or server lock that any test left
        // alive, before the handle is closed.
        QCOMPARE(canUnloadNow_(), Result::MayUnload);
        QCOMPARE(dlclose(library_), 0);
    }

    void onlyTheFourEntryPointsAreExported()
    {
        QSet<QString> exported;
        // nm -D --defined-only lists the dynamic symbols the library itself defines, and the last
        // space-separated field of each line is the name. Comparing whole sets fails on both an
        // extra export and a missing one.
        const QStringList lines =
            run(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), libraryPath})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            exported.insert(line.section(QLatin1Char(' '), -1));
        const QSet<QString> expected{QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer"),
                                     QStringLiteral("DllGetClassObject"), QStringLiteral("DllCanUnloadNow")};
        QCOMPARE(exported, expected);
    }

    void thePasswordIsNotReadableInTheLibrary()
    {
        QFile file(libraryPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("$argon2id$")); // the right file, with its hash
        // The string must be absent as 8-bit bytes, as UTF-16 (ten characters from the u literal,
        // so twenty bytes), and in the printable runs that strings -a finds across the whole file.
        QVERIFY(!bytes.contains("pjumskjgip"));
        QVERIFY(!bytes.contains(QByteArray::fromRawData(reinterpret_cast<const char*>(u"pjumskjgip"), 20)));
        QVERIFY(!run(QStringLiteral("strings"), {QStringLiteral("-a"), libraryPath})
                     .contains(QStringLiteral("pjumskjgip")));
    }

    void registeringWritesAndUnregisteringRemovesTheUsersRegistration()
    {
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        // XDG_DATA_HOME steers registration into the temporary folder. The variable stays set
        // after this test, and the next test sets its own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));

        QCOMPARE(registerServer_(), Result::Ok);
        QFile file(registrationFile(dataHome.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        file.close();
        // Exactly three non-empty lines, in this order: class id, name, and the library path as it
        // was loaded.
        QCOMPARE(lines,
                 QStringList({QStringLiteral("ClassId={3e98bc61-4811-46b7-bc46-ac6efaccafc9}"),
                              QStringLiteral("Name=Wardpage.GatePage"), QStringLiteral("Library=") + libraryPath}));
        QCOMPARE(registerServer_(), Result::Ok); // again: replaced, not duplicated

        QCOMPARE(unregisterServer_(), Result::Ok);
        QVERIFY(!QFile::exists(file.fileName()));
        // Unregistering removes the now-empty wardpage folder as well as the file.
        QVERIFY(!QDir(dataHome.path() + QStringLiteral("/wardpage")).exists());
        QCOMPARE(unregisterServer_(), Result::Ok); // nothing left to remove is no failure
    }

    void registeringWhereNothingCanBeWrittenFails()
    {
        QTemporaryDir dataHome;
        // A plain file named wardpage stands where the folder must be created, so the write fails
        // without depending on permissions.
        QFile blocker(dataHome.path() + QStringLiteral("/wardpage"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
        blocker.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        QCOMPARE(registerServer_(), Result::Failure);
    }

    void theFactoryIsHandedOutForThePageOnly()
    {
        // Preset to a non-null value, so the later comparison proves the call wrote null on
        // refusal instead of leaving the pointer alone.
        ClassFactory* factory = reinterpret_cast<ClassFactory*>(this); // must be overwritten
        ClassId other = GatePageClassId;
        // Flipping the lowest bit of the last byte gives an id that differs by a single bit, so
        // the match cannot stop short of the final byte.
        other.bytes[15] ^= 1;
        QCOMPARE(getClassObject_(&other, &factory), Result::ClassNotAvailable);
        QCOMPARE(factory, nullptr);
        QCOMPARE(getClassObject_(nullptr, &factory), Result::ClassNotAvailable);
        QCOMPARE(getClassObject_(&GatePageClassId, nullptr), Result::InvalidArgument);

        factory = pageFactory();
        QCOMPARE(factory->createInstance(nullptr), Result::InvalidArgument);
        Page* page = nullptr;
        QCOMPARE(factory->createInstance(&page), Result::Ok);
        // Releasing the factory before touching the page shows that the page does not need its
        // factory to stay alive.
        factory->release();
        QVERIFY(page != nullptr);
        QWidget* widget = page->widget();
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->size(), QSize(506, 475));
        // The fixed size and these named children show that the page's form was actually built.
        for (const char* name : {"prompt_", "passwordEdit_", "confirmButton_", "noticeBox_", "notice_", "noteArea_"})
            QVERIFY2(widget->findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
        page->release();
    }

    // A page is a widget, and widgets live on the application's thread: a host calling from another thread gets
    // an error result, never a page built there.
    void pagesAreMadeOnTheApplicationsThreadOnly()
    {
        // The factory is obtained here on the application's thread, then both entry paths are
        // tried from another thread.
        ClassFactory* factory = pageFactory();
        auto* factoryFromThread = reinterpret_cast<ClassFactory*>(this); // must be overwritten
        auto* pageFromThread = reinterpret_cast<Page*>(this);
        Result handedOut = Result::Ok;
        Result created = Result::Ok;
        onAnotherThread([&] {
            handedOut = getClassObject_(&GatePageClassId, &factoryFromThread);
            created = factory->createInstance(&pageFromThread);
        });
        QCOMPARE(handedOut, Result::WrongThread);
        QCOMPARE(factoryFromThread, nullptr);
        QCOMPARE(created, Result::WrongThread);
        QCOMPARE(pageFromThread, nullptr);

        Page* page = nullptr;
        // The refusal on the other thread left no state behind, so the same factory still works on
        // this thread.
        QCOMPARE(factory->createInstance(&page), Result::Ok); // the same factory, back on the right thread
        factory->release();
        page->release();
        QCOMPARE(canUnloadNow_(), Result::MayUnload);
    }

    // A host may drop its last reference on any thread. The widget then goes on the application's thread, when
    // that thread next handles its events, and the library stays in use until it has gone.
    void aLastReleaseOnAnotherThreadDestroysTheWidgetOnTheApplicationsThread()
    {
        ClassFactory* factory = pageFactory();
        Page* page = nullptr;
        QCOMPARE(factory->createInstance(&page), Result::Ok);
        factory->release();
        QPointer<QWidget> widget = page->widget();
        widget->show();
        const QThread* destroyedOn = nullptr;
        // With no context object, the slot runs on whichever thread emits destroyed, so it records
        // where the widget really died.
        QObject::connect(widget, &QObject::destroyed, [&destroyedOn] { destroyedOn = QThread::currentThread(); });

        onAnotherThread([page] { page->release(); });
        QVERIFY(!widget.isNull());
        QCOMPARE(canUnloadNow_(), Result::MayNotUnload);

        // Delivers the events posted by the release on the other thread. Only then may the widget
        // go and the library become unloadable.
        QCoreApplication::sendPostedEvents();
        QVERIFY(widget.isNull());
        QCOMPARE(destroyedOn, QThread::currentThread());
        QCOMPARE(canUnloadNow_(), Result::MayUnload);
    }

    void theLibraryMayUnloadOnlyWhenNothingIsAlive()
    {
        QCOMPARE(canUnloadNow_(), Result::MayUnload);
        ClassFactory* factory = pageFactory();
        QCOMPARE(canUnloadNow_(), Result::MayNotUnload);

        // The lock keeps the library in use on its own, independent of any factory or page.
        QCOMPARE(factory->lockServer(true), Result::Ok);
        Page* page = nullptr;
        QCOMPARE(factory->createInstance(&page), Result::Ok);
        factory->release();
        QCOMPARE(canUnloadNow_(), Result::MayNotUnload); // the page and the lock

        // The host puts the widget into its own window and destroys that window first.
        auto* window = new QWidget;
        QPointer<QWidget> widget = page->widget();
        // Parenting hands the widget to the window, so deleting the window deletes the widget
        // while the page is still alive.
        widget->setParent(window);
        delete window;
        QVERIFY(widget.isNull());

        // The page starts with one reference from createInstance, so addRef returns 2, and two
        // releases bring it to 0 even though its widget is already gone.
        QCOMPARE(page->addRef(), 2u);
        QCOMPARE(page->release(), 1u);
        QCOMPARE(page->release(), 0u);
        QCOMPARE(canUnloadNow_(), Result::MayNotUnload); // the lock alone

        // A fresh factory is needed only to remove the lock, and holding it still counts as being
        // in use.
        factory = pageFactory();
        QCOMPARE(factory->lockServer(false), Result::Ok);
        // The lock count cannot go below zero: a second unlock fails.
        QCOMPARE(factory->lockServer(false), Result::Failure); // no lock left to remove
        QCOMPARE(canUnloadNow_(), Result::MayNotUnload);       // the factory itself
        factory->release();
        QCOMPARE(canUnloadNow_(), Result::MayUnload);
    }
};

// QTEST_MAIN supplies main and the application object, and the thread that runs it is the
// application's thread these tests refer to.
QTEST_MAIN(ExportsTest)
#include "exports_test.moc"
