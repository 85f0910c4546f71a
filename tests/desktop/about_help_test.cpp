#include "clock/clock_fixture.h"
#include "clock/twips.h"
#include "desktop/form4.h"
#include "desktop/help_launcher.h"
#include "dialogs/form2.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{

QString helpPath(const FakePlatform& fake)
{
    return fake.dataFilePath(QStringLiteral("twhlp/index.htm"));
}

} // namespace

class AboutHelpTest : public QObject
{
    Q_OBJECT
private slots:
    void theAboutWindowShowsEverythingCentred()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        clock.form1().Label7_MouseDown(ButtonRight);
        Form4* about = clock.forms->form4.get();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("Tidewisp"));
        QCOMPARE(about->Label1->text(), QStringLiteral(" Tidewisp "));
        QCOMPARE(about->Label2->text(), QStringLiteral("  Version  3 .12 .4000 .0000"));
        QCOMPARE(about->Label3->text(), QStringLiteral("Quillora"));
        QCOMPARE(about->Label4->text(), QStringLiteral("サポートWebサイト"));
        QCOMPARE(about->Label5->text(), QStringLiteral("サポートメールアドレス"));
        QCOMPARE(about->Text1->text(), QStringLiteral("https://tidewisp.quillora.example/"));
        QCOMPARE(about->Text2->text(), QStringLiteral("support@quillora.example"));
        QVERIFY(about->Text1->isReadOnly() && about->Text2->isReadOnly());
        QCOMPARE(about->Command1->text(), QStringLiteral("O K"));
        QCOMPARE(about->Command2->text(), QStringLiteral("表示"));
        QCOMPARE(about->Command3->text(), QStringLiteral("送信"));
        QCOMPARE(about->hlpm->title(), QStringLiteral("ヘルプ"));
        QCOMPARE(about->hlp->text(), QStringLiteral("ヘルプドキュメント"));
        QCOMPARE(about->menuBar->actions(), QList<QAction*>{about->hlpm->menuAction()});
        // Below the menu bar the client area has its design size.
        QCOMPARE(about->Command1->parentWidget()->size(), QSize(px(4635), px(3270)));
        // Centred to within the window frame, which is only known once the window is up.
        QVERIFY(qAbs(about->geometry().center().x() - clock.fake.screen.center().x()) <= 4);
        QVERIFY(qAbs(about->geometry().center().y() - clock.fake.screen.center().y()) <= 4);
        // No caption is cut off by its place.
        for (const QLabel* label : {about->Label1, about->Label2, about->Label3, about->Label4, about->Label5})
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }

    void theSupportButtonsOpenOurAddressesAndCloseBothWindows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("url");
        QTest::newRow("表示") << QStringLiteral("表示")
                              << QStringLiteral("https://tidewisp.quillora.example/index.htm");
        QTest::newRow("送信") << QStringLiteral("送信") << QStringLiteral("mailto:support@quillora.example");
        QTest::newRow("O K") << QStringLiteral("O K") << QString();
    }
    void theSupportButtonsOpenOurAddressesAndCloseBothWindows()
    {
        QFETCH(QString, button);
        QFETCH(QString, url);
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        clock.forms->form2.show();
        Form4* about = clock.forms->form4.show();
        QPushButton* pressed = nullptr;
        for (QPushButton* candidate : {about->Command1, about->Command2, about->Command3})
            pressed = candidate->text() == button ? candidate : pressed;
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);

        QVERIFY(!clock.forms->form4.isLoaded());
        if (url.isEmpty()) {
            QVERIFY(clock.fake.openedUrls.isEmpty());
            QVERIFY(clock.forms->form2.isVisible());
        } else {
            QCOMPARE(clock.fake.openedUrls, QList<QUrl>{QUrl(url)});
            QVERIFY(!clock.forms->form2.isLoaded());
        }
    }

    void theHelpDocumentOpensOnlyWhenReadable_data()
    {
        QTest::addColumn<QString>("present");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("no twhlp folder") << QStringLiteral("none");
        QTest::newRow("empty twhlp folder") << QStringLiteral("folder");
        QTest::newRow("index.htm is a folder") << QStringLiteral("index is a folder");
    }
    void theHelpDocumentOpensOnlyWhenReadable()
    {
        QFETCH(QString, present);
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        const QDir program(clock.fake.programFolder());
        if (present != QStringLiteral("none"))
            QVERIFY(program.mkpath(QStringLiteral("twhlp")));
        if (present == QStringLiteral("index is a folder"))
            QVERIFY(program.mkpath(QStringLiteral("twhlp/index.htm")));
        if (present == QStringLiteral("file")) {
            QFile file(helpPath(clock.fake));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body>ヘルプ</body></html>");
        }
        Form4* about = clock.forms->form4.show();
        if (present != QStringLiteral("file"))
            clock.fake.answerNext(AnswerOk);
        about->hlp->trigger();

        QVERIFY(!clock.forms->form4.isLoaded());
        if (present == QStringLiteral("file")) {
            QVERIFY(clock.fake.boxes.isEmpty());
            QCOMPARE(clock.fake.openedUrls, QList<QUrl>{QUrl::fromLocalFile(helpPath(clock.fake))});
        } else {
            QCOMPARE(clock.fake.boxes.size(), 1);
            QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("Helpview error (no html)"));
            QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
            QCOMPARE(clock.fake.boxes[0].style, int(MbOk));
            QVERIFY(clock.fake.openedUrls.isEmpty());
        }
    }
};

QTEST_MAIN(AboutHelpTest)
#include "about_help_test.moc"
