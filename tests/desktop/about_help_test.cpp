/*
 * Tests the About window the way the app opens it, through a SingleWindow slot on a fake platform:
 * its texts, layout and window flags, what its buttons and help menu entry open, the message box
 * shown when no program can open an address, and that the window shuts afterwards. Each test
 * builds its own AboutFixture, so fakes and windows never carry over between tests. A closed
 * window is only really gone once its deferred deletion runs, which closed() delivers before
 * asking the slot.
 */
#include "desktop/about_window.h"
#include "desktop/help_launcher.h"
#include "support/fake_platform.h"
#include "support/visible_texts.h"
#include "ui/single_window.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// The About window as the app opens it: one at a time, discarded when closed.
struct AboutFixture {
    // Declared before the slot so it already exists when the slot's factory hands it to a new
    // AboutWindow; members are built in declaration order, and the slot with its window is
    // destroyed before the fake it uses.
    FakePlatform fake;
    // The slot calls this factory whenever it needs a new window, and every window it builds
    // shares the one fake.
    SingleWindow<AboutWindow> slot{[this] { return new AboutWindow(fake); }};

    // Searches the window that is open now by object name, so call it only after show(); it yields
    // null when no such child exists.
    template <class T> T* child(const QString& name) { return slot.get()->findChild<T*>(name); }
    QString labelText(const QString& name)
    {
        const auto* label = child<QLabel>(name);
        // A missing label gives a text naming it rather than a null dereference, so the failing
        // comparison shows which label was absent.
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }
    bool closed()
    {
        // Runs pending deferred deletions first, so a window whose deletion has been posted is
        // destroyed before the slot is asked whether one is still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !slot.isOpen();
    }
    // Tests make this file by creating twhlp under programFolder(), so this path has to resolve
    // inside that folder.
    QString helpPath() const { return fake.dataFilePath(QStringLiteral("twhlp/index.htm")); }
};

} // namespace

class AboutHelpTest : public QObject
{
    Q_OBJECT
private slots:
    // Texts are compared exactly, leading and trailing spaces included, because the labels carry
    // their design spacing.
    void theAboutWindowShowsEverythingCentred()
    {
        AboutFixture f;
        AboutWindow* about = f.slot.show();
        QCOMPARE(about->windowTitle(), QStringLiteral("Tidewisp"));
        QCOMPARE(f.labelText(QStringLiteral("productLabel")), QStringLiteral(" Tidewisp "));
        QCOMPARE(f.labelText(QStringLiteral("versionLabel")), QStringLiteral("  Version  3 .12 .4000 .0000"));
        QCOMPARE(f.labelText(QStringLiteral("makerLabel")), QStringLiteral("Quillora"));
        QCOMPARE(f.labelText(QStringLiteral("siteCaption")), QStringLiteral("サポートWebサイト"));
        QCOMPARE(f.labelText(QStringLiteral("mailCaption")), QStringLiteral("サポートメールアドレス"));
        auto* siteEdit = f.child<QLineEdit>(QStringLiteral("siteEdit_"));
        auto* mailEdit = f.child<QLineEdit>(QStringLiteral("mailEdit_"));
        QVERIFY(siteEdit && mailEdit);
        QCOMPARE(siteEdit->text(), QStringLiteral("https://tidewisp.quillora.example/"));
        QCOMPARE(mailEdit->text(), QStringLiteral("support@quillora.example"));
        QVERIFY(siteEdit->isReadOnly() && mailEdit->isReadOnly());
        QCOMPARE(f.child<QPushButton>(QStringLiteral("okButton_"))->text(), QStringLiteral("O K"));
        QCOMPARE(f.child<QPushButton>(QStringLiteral("showSiteButton_"))->text(), QStringLiteral("表示"));
        QCOMPARE(f.child<QPushButton>(QStringLiteral("sendMailButton_"))->text(), QStringLiteral("送信"));
        auto* menuBar = f.child<QMenuBar>(QStringLiteral("menuBar"));
        auto* helpMenu = f.child<QMenu>(QStringLiteral("helpMenu"));
        QVERIFY(menuBar && helpMenu);
        QCOMPARE(helpMenu->title(), QStringLiteral("ヘルプ"));
        // The menu bar holds the help menu and nothing else, and that menu has a single entry.
        QCOMPARE(menuBar->actions(), QList<QAction*>{helpMenu->menuAction()});
        QCOMPARE(helpMenu->actions().size(), 1);
        QCOMPARE(helpMenu->actions().at(0)->text(), QStringLiteral("ヘルプドキュメント"));
        // Below the menu bar the client area has its design size.
        QCOMPARE(f.child<QPushButton>(QStringLiteral("okButton_"))->parentWidget()->size(), QSize(px(4635), px(3270)));
        // Centred to within the window frame, which is only known once the window is up.
        QVERIFY(qAbs(about->geometry().center().x() - f.fake.screen.center().x()) <= 4);
        QVERIFY(qAbs(about->geometry().center().y() - f.fake.screen.center().y()) <= 4);
        // No caption is cut off by its place.
        for (const QLabel* label : about->findChildren<QLabel*>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }

    // unlikeDesign returns an empty string when every visible text matches the list in order, so
    // any difference shows up as the compared text.
    void theAboutWindowShowsItsTextsInAFixedToolWindow()
    {
        AboutFixture f;
        AboutWindow* about = f.slot.show();
        QCOMPARE(
            unlikeDesign(*about, {QStringLiteral("caption: Tidewisp"), QStringLiteral("label:  Tidewisp "),
                                  QStringLiteral("label:   Version  3 .12 .4000 .0000"),
                                  QStringLiteral("label: Quillora"), QStringLiteral("label: サポートWebサイト"),
                                  QStringLiteral("button: 表示"), QStringLiteral("label: サポートメールアドレス"),
                                  QStringLiteral("button: 送信"), QStringLiteral("button: O K"),
                                  QStringLiteral("menu: ヘルプ"), QStringLiteral("menu entry: ヘルプドキュメント")}),
            QString());
        // A tool window with a caption and a close box only; it cannot be resized.
        QCOMPARE(about->windowType(), Qt::Tool);
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(about->minimumSize(), about->maximumSize());
    }

    // Each row gives a button and the URL it must open; OK's empty URL means it opens nothing and
    // sends no signal.
    void theSupportButtonsOpenOurAddressesAndReportIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("url");
        // The site button opens the index page, not the bare address shown in its box.
        QTest::newRow("表示") << QStringLiteral("showSiteButton_")
                              << QStringLiteral("https://tidewisp.quillora.example/index.htm");
        QTest::newRow("送信") << QStringLiteral("sendMailButton_") << QStringLiteral("mailto:support@quillora.example");
        QTest::newRow("O K") << QStringLiteral("okButton_") << QString();
    }
    void theSupportButtonsOpenOurAddressesAndReportIt()
    {
        QFETCH(QString, button);
        QFETCH(QString, url);
        AboutFixture f;
        f.slot.show();
        // The spy can only be attached after show(), because the window does not exist until then.
        QSignalSpy contacted(f.slot.get(), &AboutWindow::supportContacted);
        // The box beside a button shows the address; the button must not depend on what the box holds.
        f.child<QLineEdit>(QStringLiteral("siteEdit_"))->setText(QStringLiteral("https://elsewhere.example/"));
        f.child<QLineEdit>(QStringLiteral("mailEdit_"))->setText(QStringLiteral("someone@elsewhere.example"));
        // The app closes the settings dialog on the signal: the URL must already be open by then.
        QList<QUrl> openedWhenReported;
        // The copy is taken at the moment of the signal, so matching it against the final list
        // later proves the URL was opened before the signal was sent.
        connect(f.slot.get(), &AboutWindow::supportContacted, this, [&] { openedWhenReported = f.fake.openedUrls; });
        QTest::mouseClick(f.child<QPushButton>(button), Qt::LeftButton);

        // Every button, OK included, closes the window.
        QVERIFY(f.closed());
        if (url.isEmpty()) {
            QVERIFY(f.fake.openedUrls.isEmpty());
            QCOMPARE(contacted.size(), 0);
        } else {
            QCOMPARE(f.fake.openedUrls, QList<QUrl>{QUrl(url)});
            QCOMPARE(contacted.size(), 1);
            QCOMPARE(openedWhenReported, f.fake.openedUrls);
        }
    }

    // With no browser, mail program or xdg-open to start, each of the three says so instead of doing nothing.
    void anAddressNoProgramCanOpenIsReported_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("url");
        QTest::newRow("表示") << QStringLiteral("showSiteButton_")
                              << QStringLiteral("https://tidewisp.quillora.example/index.htm");
        QTest::newRow("送信") << QStringLiteral("sendMailButton_") << QStringLiteral("mailto:support@quillora.example");
        // An empty button stands for the help menu entry; its URL is only known once the help
        // file's path exists.
        QTest::newRow("help") << QString() << QString();
    }
    void anAddressNoProgramCanOpenIsReported()
    {
        QFETCH(QString, button);
        QFETCH(QString, url);
        AboutFixture f;
        if (button.isEmpty()) {
            // A real help file is created so the help entry gets past its readability check and
            // fails only at the opening step.
            QVERIFY(QDir(f.fake.programFolder()).mkpath(QStringLiteral("twhlp")));
            QFile file(f.helpPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
            // The message quotes the display form of the local file URL.
            url = QUrl::fromLocalFile(f.helpPath()).toDisplayString();
        }
        // With this off, the fake fails every attempt to open a URL.
        f.fake.urlsOpen = false;
        f.slot.show();
        // The answer has to be queued before the click, because the box comes up during the click
        // itself.
        f.fake.answerNext(MessageAnswer::Ok);
        if (button.isEmpty())
            f.child<QMenu>(QStringLiteral("helpMenu"))->actions().at(0)->trigger();
        else
            QTest::mouseClick(f.child<QPushButton>(button), Qt::LeftButton);
        QCOMPARE(f.fake.boxes.size(), 1);
        // The message is the fixed text, a carriage return, and then the URL that failed.
        QCOMPARE(f.fake.boxes[0].text, QStringLiteral("次のアドレスを開くプログラムを起動できませんでした。\r") + url);
        QCOMPARE(f.fake.boxes[0].icon, MessageIcon::Exclamation);
    }

    // Only a real, readable file counts as a help document; a missing folder, an empty folder and
    // a folder named like the file all lead to the error box.
    void theHelpDocumentOpensOnlyWhenReadable_data()
    {
        QTest::addColumn<QString>("present");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("no twhlp folder") << QStringLiteral("none");
        QTest::newRow("empty twhlp folder") << QStringLiteral("folder");
        // A folder named index.htm has to be refused, so merely checking that the path exists
        // would not be enough.
        QTest::newRow("index.htm is a folder") << QStringLiteral("index is a folder");
    }
    void theHelpDocumentOpensOnlyWhenReadable()
    {
        QFETCH(QString, present);
        AboutFixture f;
        const QDir program(f.fake.programFolder());
        if (present != QStringLiteral("none"))
            QVERIFY(program.mkpath(QStringLiteral("twhlp")));
        if (present == QStringLiteral("index is a folder"))
            QVERIFY(program.mkpath(QStringLiteral("twhlp/index.htm")));
        if (present == QStringLiteral("file")) {
            QFile file(f.helpPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body>ヘルプ</body></html>");
        }
        f.slot.show();
        QSignalSpy contacted(f.slot.get(), &AboutWindow::supportContacted);
        bool openDuringBox = false;
        // The hook runs while the fake's box is up and records whether the window was still
        // visible at that point.
        f.fake.whileBoxIsUp = [&] { openDuringBox = f.slot.isVisible(); };
        // A box, and so an answer, is only expected when the file is missing.
        if (present != QStringLiteral("file"))
            f.fake.answerNext(MessageAnswer::Ok);
        f.child<QMenu>(QStringLiteral("helpMenu"))->actions().at(0)->trigger();

        QVERIFY(f.closed());
        // Opening help never counts as contacting support, whether or not it succeeds.
        QCOMPARE(contacted.size(), 0);
        if (present == QStringLiteral("file")) {
            QVERIFY(f.fake.boxes.isEmpty());
            QCOMPARE(f.fake.openedUrls, QList<QUrl>{QUrl::fromLocalFile(f.helpPath())});
        } else {
            QCOMPARE(f.fake.boxes.size(), 1);
            QCOMPARE(f.fake.boxes[0].text, QStringLiteral("Helpview error (no html)"));
            QCOMPARE(f.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
            QCOMPARE(f.fake.boxes[0].buttons, MessageButtons::Ok);
            QVERIFY(f.fake.openedUrls.isEmpty());
            // The window closes after the box is answered, not before it comes up.
            QVERIFY(openDuringBox);
        }
    }
};

QTEST_MAIN(AboutHelpTest)
#include "about_help_test.moc"
