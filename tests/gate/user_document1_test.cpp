/*
 * Tests UserDocument1 through its public members. Text1 is the password box, Command1 the button,
 * and Label1, Label2, Shape1 and Text2 are the controls that always stay visible. The local
 * GatePage replaces openUrl and showMessage with lambdas that record each address and message in
 * seen, in the order they come. Each confirm writes Text1 and then calls Command1_Click directly.
 * The tests pin which entries count as wrong tries, the lock after the third, where focus goes,
 * and the fixed layout and colours.
 */
#include "user_document1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace wardpage;

namespace {

// Only this exact text opens the address. The data rows show that any change to it counts as a
// wrong try: case, a leading or trailing blank, a missing letter, full-width letters, or extra
// characters.
const QString password = QStringLiteral("pjumskjgip");
const QString opened = QStringLiteral("open https://tidewisp.quillora.example/index.htm");
const QString incorrect = QStringLiteral("incorrect");
// This is recorded when an "incorrect" message arrives after Text1 has been hidden. In the locking
// rows, leave comes first without the suffix, so the page shows its farewell, then hides the box,
// then reports the wrong try.
const QString incorrectLocked = QStringLiteral("incorrect / box gone");
const QString leave = QStringLiteral("Sorry. Please leave from here.");

// The page with the desktop replaced: every opened address and every box (and whether the password box was
// still there when it came) goes into `seen`.
struct GatePage {
    UserDocument1 page;
    QStringList seen;

    // The lambdas capture this, so a GatePage must not be copied or moved after construction, or
    // the callbacks would keep writing into the old object.
    GatePage()
    {
        page.openUrl = [this](const QUrl& url) { seen << QStringLiteral("open ") + url.toString(); };
        page.showMessage = [this](const QString& text) {
            // Whether Text1 is hidden is checked at the moment each message arrives, which records
            // where the lock happens in the sequence.
            seen << (page.Text1->isHidden() ? text + QStringLiteral(" / box gone") : text);
        };
    }

    void confirm(const QString& typed)
    {
        page.Text1->setText(typed);
        // Calling the handler skips the button, so its visibility and enabled state play no part
        // here; theButtonAndItsKeysConfirm covers the button itself.
        page.Command1_Click();
    }
};

} // namespace

class UserDocument1Test : public QObject
{
    Q_OBJECT
private slots:
    // countAfterEach holds the failure count after each entry. A right password neither adds to
    // the count nor resets it, and the third wrong try locks the page.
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
        // Trace: a and b give counts 1 and 2, the password opens the address and leaves 2, and c
        // makes 3, which adds leave and then the suffixed incorrect.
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

        GatePage gate;
        for (qsizetype i = 0; i < typed.size(); ++i) {
            gate.confirm(typed[i]);
            QCOMPARE(gate.page.failureCount(), countAfterEach[i]);
            // A wrong entry is not cleared: the box still holds exactly what was typed.
            QCOMPARE(gate.page.Text1->text(), typed[i]); // what was typed stays in the box
        }
        QCOMPARE(gate.seen, expectedSeen);

        // For example {1, 2, 3} ends at 3 and expects Text1 and Command1 hidden, while {0, 0, 0}
        // expects both still shown.
        const bool locked = countAfterEach.last() >= 3;
        QCOMPARE(gate.page.Text1->isHidden(), locked);
        QCOMPARE(gate.page.Command1->isHidden(), locked);
        // Even when locked, the prompt, the frame, the notice and the note area stay visible.
        for (QWidget* stays : {static_cast<QWidget*>(gate.page.Label1), gate.page.Shape1,
                               static_cast<QWidget*>(gate.page.Label2), static_cast<QWidget*>(gate.page.Text2)})
            QVERIFY2(!stays->isHidden(), qPrintable(stays->objectName()));
    }

    // A mouse click, Return and Space on the focused button each start a check. Two checks of
    // wrong text and one of the password give exactly three entries in seen.
    void theButtonAndItsKeysConfirm()
    {
        GatePage gate;
        gate.page.show();
        gate.page.Text1->setText(QStringLiteral("wrong"));
        QTest::mouseClick(gate.page.Command1, Qt::LeftButton);
        gate.page.Command1->setFocus();
        QTest::keyClick(gate.page.Command1, Qt::Key_Return);
        gate.page.Text1->setText(password);
        QTest::keyClick(gate.page.Command1, Qt::Key_Space);
        QCOMPARE(gate.seen, QStringList({incorrect, incorrect, opened}));
    }

    // Focus goes to Text1 when the page is shown and again after an incorrect message, even if the
    // button held it before.
    void showingThePageFocusesThePasswordBox()
    {
        GatePage gate;
        gate.page.show();
        QCOMPARE(gate.page.focusWidget(), gate.page.Text1);

        gate.page.Command1->setFocus();
        gate.confirm(QStringLiteral("wrong"));
        QCOMPARE(gate.page.focusWidget(), gate.page.Text1); // back to the box after "incorrect"

        gate.page.Command1->setFocus();
        gate.page.hide();
        gate.page.show();
        QCOMPARE(gate.page.focusWidget(), gate.page.Text1); // every time it is shown

        // Together with the earlier wrong try, this makes three and locks the page.
        gate.confirm(QStringLiteral("wrong"));
        gate.confirm(QStringLiteral("wrong"));
        gate.page.hide();
        gate.page.show(); // locked: there is no box to focus, and showing must not bring it back
        QVERIFY(gate.page.Text1->isHidden());
        QVERIFY(gate.page.Command1->isHidden());
    }

    // Sizes and rectangles are fixed pixel values, and Label2 must lie inside Shape1.
    void thePageHoldsItsControlsInTheirPlaces()
    {
        UserDocument1 page;
        QCOMPARE(page.size(), QSize(506, 475));
        QCOMPARE(page.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(page.Label1->text(), QStringLiteral("Enter the password"));
        QCOMPARE(page.Command1->text(), QStringLiteral("confirmation"));
        QCOMPARE(page.Label2->text(),
                 QStringLiteral("管理者用データ管理プログラムです。一般閲覧者は戻ってください。尚、当管理サイトへは"
                                "パスワードが必要です。"));
        QCOMPARE(page.Label1->geometry(), QRect(48, 56, 99, 12));
        QCOMPARE(page.Text1->geometry(), QRect(56, 80, 129, 18));
        QCOMPARE(page.Command1->geometry(), QRect(192, 80, 89, 17));
        QCOMPARE(page.Shape1->geometry(), QRect(40, 136, 249, 57));
        QCOMPARE(page.Label2->geometry(), QRect(56, 144, 214, 44));
        QCOMPARE(page.Text2->geometry(), QRect(24, 208, 449, 225));
        QVERIFY(page.Shape1->geometry().contains(page.Label2->geometry()));

        // Tab moves from the password box straight to the button.
        QCOMPARE(page.Text1->nextInFocusChain(), page.Command1);
        QVERIFY(page.Text1->text().isEmpty());
        QVERIFY(page.Text2->isReadOnly());
        QVERIFY(page.Text2->toPlainText().isEmpty());
        QCOMPARE(page.Text2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // White text on a see-through label, cut off nowhere whatever fonts the desktop has.
        for (QLabel* label : {page.Label1, page.Label2}) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            QVERIFY(!label->autoFillBackground());
            // boundingRect, given the label's own size and wrap mode, returns the area the text
            // actually needs in the current font. Any overflow fails the check and reports the
            // label's name.
            const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QRect needed =
                label->fontMetrics().boundingRect(QRect(QPoint(0, 0), label->size()), flags, label->text());
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                     qPrintable(label->objectName()));
        }
    }
};

// QTEST_MAIN supplies the application and main. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(UserDocument1Test)
#include "user_document1_test.moc"
