#include "gate_page.h"
#include "password_check.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstddef>
#include <functional>
#include <utility>

using namespace wardpage;

namespace {

const QString password = QStringLiteral("pjumskjgip");
const QString opened = QStringLiteral("open https://tidewisp.quillora.example/index.htm");
const QString incorrect = QStringLiteral("incorrect");
const QString incorrectLocked = QStringLiteral("incorrect / box gone");
const QString leave = QStringLiteral("Sorry. Please leave from here.");
const QString notChecked = QStringLiteral("パスワードを確認できませんでした。しばらくしてからもう一度お試しください。");

template <typename Widget> Widget* child(const QWidget& page, const char* name)
{
    auto* found = page.findChild<Widget*>(QLatin1String(name));
    if (found == nullptr)
        qFatal("the page has no %s", name);
    return found;
}

// The password hash replaced, while this lives, by one that cannot run, as on a machine without the memory.
struct HashThatCannotRun {
    const PasswordHashFunction previous =
        replacePasswordHash([](unsigned char*, unsigned long long, const char*, unsigned long long,
                               const unsigned char*, unsigned long long, std::size_t, int) { return -1; });
    HashThatCannotRun() = default;
    HashThatCannotRun(const HashThatCannotRun&) = delete;
    HashThatCannotRun& operator=(const HashThatCannotRun&) = delete;
    ~HashThatCannotRun() { replacePasswordHash(previous); }
};

// The page with the desktop replaced: every opened address and every box (and whether the password box was
// still there when it came) goes into `seen`. Its controls are found as any client finds them, by name.
struct Gate {
    GatePage page;
    QLabel* const prompt = child<QLabel>(page, "prompt_");
    QLineEdit* const passwordEdit = child<QLineEdit>(page, "passwordEdit_");
    QPushButton* const confirmButton = child<QPushButton>(page, "confirmButton_");
    QWidget* const noticeBox = child<QWidget>(page, "noticeBox_");
    QLabel* const notice = child<QLabel>(page, "notice_");
    QPlainTextEdit* const noteArea = child<QPlainTextEdit>(page, "noteArea_");
    QStringList seen;
    bool browserStarts = true;
    std::function<void()> duringBox; // what the visitor does while a box is open

    Gate()
    {
        page.openUrl = [this](const QUrl& url) {
            seen << QStringLiteral("open ") + url.toString();
            return browserStarts;
        };
        page.showMessage = [this](const QString& text) {
            seen << (passwordEdit->isHidden() ? text + QStringLiteral(" / box gone") : text);
            if (duringBox)
                std::exchange(duringBox, nullptr)();
        };
    }

    void confirm(const QString& typed)
    {
        passwordEdit->setText(typed);
        confirmButton->click();
    }
};

} // namespace

class GatePageTest : public QObject
{
    Q_OBJECT
private slots:
    void confirmations_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expectedSeen");
        QTest::addColumn<QList<int>>("countAfterEach");

        QTest::newRow("right") << QStringList{password} << QStringList{opened} << QList<int>{0};
        QTest::newRow("capitalised") << QStringList{QStringLiteral("Pjumskjgip")} << QStringList{incorrect}
                                     << QList<int>{1};
        QTest::newRow("blank before") << QStringList{QStringLiteral(" pjumskjgip")} << QStringList{incorrect}
                                      << QList<int>{1};
        QTest::newRow("blank after") << QStringList{QStringLiteral("pjumskjgip ")} << QStringList{incorrect}
                                     << QList<int>{1};
        QTest::newRow("empty") << QStringList{QString()} << QStringList{incorrect} << QList<int>{1};
        QTest::newRow("one letter short")
            << QStringList{QStringLiteral("pjumskjgi")} << QStringList{incorrect} << QList<int>{1};
        QTest::newRow("full-width letters")
            << QStringList{QStringLiteral("ｐｊｕｍｓｋｊｇｉｐ")} << QStringList{incorrect} << QList<int>{1};
        QTest::newRow("far too long, starting right")
            << QStringList{password + QString(5000, QLatin1Char('x'))} << QStringList{incorrect} << QList<int>{1};
        QTest::newRow("two wrong, right, wrong")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), password, QStringLiteral("c")}
            << QStringList{incorrect, incorrect, opened, leave, incorrectLocked} << QList<int>{1, 2, 2, 3};
        QTest::newRow("three wrong") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                                     << QStringList{incorrect, incorrect, leave, incorrectLocked}
                                     << QList<int>{1, 2, 3};
        QTest::newRow("right every time")
            << QStringList{password, password, password} << QStringList{opened, opened, opened} << QList<int>{0, 0, 0};
    }

    void confirmations()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expectedSeen);
        QFETCH(QList<int>, countAfterEach);

        Gate gate;
        for (qsizetype i = 0; i < typed.size(); ++i) {
            gate.confirm(typed[i]);
            QCOMPARE(gate.page.failureCount(), countAfterEach[i]);
            QCOMPARE(gate.passwordEdit->text(), typed[i]); // what was typed stays in the box
        }
        QCOMPARE(gate.seen, expectedSeen);

        const bool locked = countAfterEach.last() >= 3;
        QCOMPARE(gate.passwordEdit->isHidden(), locked);
        QCOMPARE(gate.confirmButton->isHidden(), locked);
        for (QWidget* stays : {static_cast<QWidget*>(gate.prompt), gate.noticeBox, static_cast<QWidget*>(gate.notice),
                               static_cast<QWidget*>(gate.noteArea)})
            QVERIFY2(!stays->isHidden(), qPrintable(stays->objectName()));
    }

    void theButtonAndItsKeysConfirm()
    {
        Gate gate;
        gate.page.show();
        gate.passwordEdit->setText(QStringLiteral("wrong"));
        QTest::mouseClick(gate.confirmButton, Qt::LeftButton);
        gate.confirmButton->setFocus();
        QTest::keyClick(gate.confirmButton, Qt::Key_Return);
        gate.passwordEdit->setText(password);
        QTest::keyClick(gate.confirmButton, Qt::Key_Space);
        QCOMPARE(gate.seen, QStringList({incorrect, incorrect, opened}));
    }

    // The right password with no browser to start: the visitor is told, and the page stays as it was.
    void aRightPasswordWithoutABrowserSaysSo()
    {
        Gate gate;
        gate.browserStarts = false;
        gate.confirm(password);
        QCOMPARE(gate.seen.size(), 2);
        QCOMPARE(gate.seen.value(0), opened);
        QVERIFY(gate.seen.value(1).startsWith(QStringLiteral("ブラウザーを起動できませんでした。\r")));
        QCOMPARE(gate.page.failureCount(), 0);
    }

    // A box waits in its own event loop; a press that arrives meanwhile (an accessibility client, a queued key)
    // must not start a second check inside the first and count one try twice.
    void aPressWhileABoxIsOpenStartsNoSecondCheck()
    {
        Gate gate;
        gate.duringBox = [&gate] { gate.confirmButton->click(); };
        gate.confirm(QStringLiteral("wrong"));
        QCOMPARE(gate.page.failureCount(), 1);
        QCOMPARE(gate.seen, QStringList{incorrect});

        gate.duringBox = [&gate] { gate.confirmButton->click(); };
        gate.confirm(QStringLiteral("wrong"));
        gate.confirm(QString()); // the guard let go after the first check
        QCOMPARE(gate.page.failureCount(), 3);
    }

    // Only a real mismatch is a wrong try: a check that could not run says so and leaves the count, the box
    // and the focus as they were. A password too long to hash needs no hash to be wrong.
    void aCheckThatCannotRunCountsNothing_data()
    {
        QTest::addColumn<int>("wrongBefore");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedBox");
        QTest::addColumn<int>("expectedCount");
        QTest::newRow("right password") << 0 << password << notChecked << 0;
        QTest::newRow("wrong password") << 0 << QStringLiteral("Pjumskjgip") << notChecked << 0;
        QTest::newRow("after two wrong tries") << 2 << QStringLiteral("guess") << notChecked << 2;
        QTest::newRow("too long to hash") << 0 << password + QString(5000, QLatin1Char('x')) << incorrect << 1;
        QTest::newRow("too long, third wrong") << 2 << QString(5000, QLatin1Char('x')) << leave << 3;
    }

    void aCheckThatCannotRunCountsNothing()
    {
        QFETCH(int, wrongBefore);
        QFETCH(QString, typed);
        QFETCH(QString, expectedBox);
        QFETCH(int, expectedCount);

        Gate gate;
        gate.page.show();
        for (int i = 0; i < wrongBefore; ++i)
            gate.confirm(QStringLiteral("wrong"));
        gate.seen.clear();
        {
            const HashThatCannotRun noMemory;
            gate.confirmButton->setFocus();
            gate.confirm(typed);
        }
        QCOMPARE(gate.seen.value(0), expectedBox);
        QCOMPARE(gate.page.failureCount(), expectedCount);
        if (!gate.page.isLocked()) {
            QCOMPARE(gate.passwordEdit->text(), typed);
            QCOMPARE(gate.page.focusWidget(), gate.passwordEdit);
            gate.seen.clear();
            gate.confirm(password); // the check runs again once it can
            QCOMPARE(gate.seen, QStringList{opened});
        }
    }

    // Hidden is not enough: an accessibility client sees hidden controls and can fill and press them. A locked
    // page's controls say they are disabled, and its check refuses whatever reaches it.
    void aLockedPageChecksNothing()
    {
        Gate gate;
        gate.page.show();
        for (const QString& wrong : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            gate.confirm(wrong);
        QCOMPARE(gate.page.failureCount(), 3);
        gate.seen.clear();

        for (QWidget* control : {static_cast<QWidget*>(gate.passwordEdit), static_cast<QWidget*>(gate.confirmButton)}) {
            QVERIFY(control->isHidden());
            QVERIFY(!control->isEnabled());
            QVERIFY(QAccessible::queryAccessibleInterface(control)->state().disabled);
        }

        gate.confirm(password); // the hidden button's own click
        gate.page.confirm();    // the check, reached without the button
        QCOMPARE(gate.seen, QStringList());
        QCOMPARE(gate.page.failureCount(), 3);
    }

    void showingThePageFocusesThePasswordBox()
    {
        Gate gate;
        gate.page.show();
        QCOMPARE(gate.page.focusWidget(), gate.passwordEdit);

        gate.confirmButton->setFocus();
        gate.confirm(QStringLiteral("wrong"));
        QCOMPARE(gate.page.focusWidget(), gate.passwordEdit); // back to the box after "incorrect"

        gate.confirmButton->setFocus();
        gate.page.hide();
        gate.page.show();
        QCOMPARE(gate.page.focusWidget(), gate.passwordEdit); // every time it is shown

        gate.confirm(QStringLiteral("wrong"));
        gate.confirm(QStringLiteral("wrong"));
        gate.page.hide();
        gate.page.show(); // locked: there is no box to focus, and showing must not bring it back
        QVERIFY(gate.passwordEdit->isHidden());
        QVERIFY(gate.confirmButton->isHidden());
    }

    void thePageHoldsItsControlsInTheirPlaces()
    {
        const Gate gate;
        QCOMPARE(gate.page.size(), QSize(506, 475));
        QCOMPARE(gate.page.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(gate.prompt->text(), QStringLiteral("Enter the password"));
        QCOMPARE(gate.confirmButton->text(), QStringLiteral("confirmation"));
        QCOMPARE(gate.notice->text(),
                 QStringLiteral("管理者用データ管理プログラムです。一般閲覧者は戻ってください。尚、当管理サイトへは"
                                "パスワードが必要です。"));
        QCOMPARE(gate.prompt->geometry(), QRect(48, 56, 99, 12));
        QCOMPARE(gate.passwordEdit->geometry(), QRect(56, 80, 129, 18));
        QCOMPARE(gate.confirmButton->geometry(), QRect(192, 80, 89, 17));
        QCOMPARE(gate.noticeBox->geometry(), QRect(40, 136, 249, 57));
        QCOMPARE(gate.notice->geometry(), QRect(56, 144, 214, 44));
        QCOMPARE(gate.noteArea->geometry(), QRect(24, 208, 449, 225));
        QVERIFY(gate.noticeBox->geometry().contains(gate.notice->geometry()));

        QCOMPARE(gate.passwordEdit->nextInFocusChain(), gate.confirmButton);
        QVERIFY(gate.passwordEdit->text().isEmpty());
        QVERIFY(gate.noteArea->isReadOnly());
        QVERIFY(gate.noteArea->toPlainText().isEmpty());
        QCOMPARE(gate.noteArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // White text on a see-through label, cut off nowhere whatever fonts the desktop has.
        for (QLabel* label : {gate.prompt, gate.notice}) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            QVERIFY(!label->autoFillBackground());
            const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QRect needed =
                label->fontMetrics().boundingRect(QRect(QPoint(0, 0), label->size()), flags, label->text());
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                     qPrintable(label->objectName()));
        }
    }
};

QTEST_MAIN(GatePageTest)
#include "gate_page_test.moc"
