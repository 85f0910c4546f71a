// Wardpage under abuse: wrong passwords on page after fresh page, megabyte passwords, and pages created and
// released by the thousand through the library's entry points. Links nothing of the clock.

#include "gate_page.h"
#include "password_check.h"
#include "wardpage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wardpage;

namespace {

const QString password = QStringLiteral("pjumskjgip");

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue(name, &ok);
    return ok && wanted > 0 ? wanted : fallback;
}

// A page whose desktop is replaced: opened addresses and boxes are counted, nothing is shown. Its controls are
// found by name, as an accessibility client finds them.
struct Gate {
    GatePage page;
    QLineEdit* const passwordEdit = page.findChild<QLineEdit*>(QStringLiteral("passwordEdit_"));
    QPushButton* const confirmButton = page.findChild<QPushButton*>(QStringLiteral("confirmButton_"));
    int opened = 0;
    int boxes = 0;

    Gate()
    {
        if (passwordEdit == nullptr || confirmButton == nullptr)
            qFatal("the page has no password box or no button");
        page.openUrl = [this](const QUrl&) {
            ++opened;
            return true;
        };
        page.showMessage = [this](const QString&) { ++boxes; };
    }

    void confirm(const QString& typed)
    {
        passwordEdit->setText(typed);
        confirmButton->click();
    }
};

// The address space this process uses now, in bytes.
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("no /proc/self/statm");
    return static_cast<rlim_t>(statm.readAll().split(' ').value(0).toULongLong()) *
           static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The right password checked in a child whose address space may grow by `room` bytes at most.
PasswordVerdict checkWithRoom(rlim_t room)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = addressSpaceInUse() + room;
        const rlimit cap{limit, limit};
        if (setrlimit(RLIMIT_AS, &cap) != 0)
            _exit(100);
        _exit(static_cast<int>(checkGatePassword(password)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 2)
        qFatal("the checking child failed");
    return static_cast<PasswordVerdict>(WEXITSTATUS(status));
}

template <typename Function> Function entryPoint(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (address == nullptr)
        qFatal("missing entry point %s", name);
    return reinterpret_cast<Function>(address);
}

} // namespace

class WardpageAbuseTest : public QObject
{
    Q_OBJECT
private slots:
    // Each fresh page takes three wrong passwords and locks; on a locked page nothing a visitor can do with the
    // keyboard, the mouse or an accessibility client opens the support page, not even the right password. Every wrong
    // check hashes (about a tenth of a second), so the default here is 60 attempts; WARDPAGE_WRONG_ATTEMPTS=10000 runs
    // the long form (make soak).
    void wrongAttemptsOnFreshPagesNeverOpenAndEveryPageLocks()
    {
        const int attempts = fromEnvironment("WARDPAGE_WRONG_ATTEMPTS", 60);
        int made = 0;
        int pages = 0;
        while (made < attempts) {
            Gate gate;
            gate.page.show();
            ++pages;
            for (int i = 0; i < 3 && made < attempts; ++i, ++made)
                gate.confirm(QStringLiteral("guess %1").arg(made));
            if (gate.page.failureCount() < 3)
                break;
            QVERIFY(gate.passwordEdit->isHidden());
            QVERIFY(gate.confirmButton->isHidden());

            // An accessibility client needs no event: it fills the hidden box and presses the hidden button
            // directly, or a host calls the check itself.
            gate.passwordEdit->setText(password);
            gate.confirmButton->click();
            gate.page.confirm();

            QTest::keyClicks(&gate.page, password);
            QTest::keyClick(&gate.page, Qt::Key_Return);
            QTest::mouseClick(&gate.page, Qt::LeftButton, {}, gate.confirmButton->geometry().center());
            QCOMPARE(gate.opened, 0);
            QCOMPARE(gate.page.failureCount(), 3);
            QCOMPARE(gate.boxes, 4);
        }
        qInfo("%d wrong attempts on %d fresh pages", made, pages);
    }

    // A megabyte pasted or pushed into the box is a wrong password at once: no hashing, no stall.
    void megabytePasswordsAreWrongAtOnce()
    {
        const QString megabyte(1 << 20, u'p');
        QElapsedTimer timing;
        timing.start();
        QCOMPARE(checkGatePassword(megabyte), PasswordVerdict::Wrong);
        QCOMPARE(checkGatePassword(password + megabyte), PasswordVerdict::Wrong);
        QCOMPARE(checkGatePassword(QString(1 << 20, u'字')), PasswordVerdict::Wrong);
        QVERIFY(timing.elapsed() < 1000);

        Gate gate;
        gate.confirm(password + megabyte);
        gate.confirm(megabyte);
        gate.confirm(QString(1 << 20, u'\0'));
        QCOMPARE(gate.opened, 0);
        QCOMPARE(gate.page.failureCount(), 3);
        QVERIFY(gate.confirmButton->isHidden());
    }

    // RLIMIT_AS as a small machine or a strict administrator sets it: the check needs 16 MiB, and without them it
    // says it could not run instead of calling the right password wrong.
    void theCheckFitsASmallMachineAndSaysWhenItCannotRun()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than any limit here leaves");
#endif
        QCOMPARE(checkWithRoom(rlim_t{24} << 20), PasswordVerdict::Right);
        QCOMPARE(checkWithRoom(rlim_t{4} << 20), PasswordVerdict::NotChecked);
    }

    // Pages created and released through the entry points, as a browser does on every visit: no object stays
    // alive, so the library may be unloaded afterwards.
    void tenThousandFreshPagesThroughTheLibrary()
    {
        void* library = dlopen(WARDPAGE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library, dlerror());
        const auto getClassObject = entryPoint<DllGetClassObjectFunction>(library, "DllGetClassObject");
        const auto canUnloadNow = entryPoint<DllCanUnloadNowFunction>(library, "DllCanUnloadNow");
        ClassFactory* factory = nullptr;
        QCOMPARE(getClassObject(&GatePageClassId, &factory), Result::Ok);
        QVERIFY(factory);
        const int pages = fromEnvironment("WARDPAGE_FRESH_PAGES", 10000);
        for (int i = 0; i < pages; ++i) {
            Page* page = nullptr;
            QCOMPARE(factory->createInstance(&page), Result::Ok);
            QVERIFY(page && page->widget());
            if (i % 100 == 0) {
                page->widget()->show();
                QCoreApplication::processEvents();
            }
            QCOMPARE(page->release(), 0u);
        }
        factory->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(canUnloadNow(), Result::MayUnload);
        dlclose(library);
    }
};

QTEST_MAIN(WardpageAbuseTest)
#include "wardpage_abuse_test.moc"
