/*
 * Checks two pure functions without a QApplication: where the panel menu's top-left corner falls
 * on a screen of a given size in twips, and the support page and mail URLs.
 */
#include "desktop/panel_menu_placement.h"
#include "desktop/support_addresses.h"

#include <QTest>

using namespace tidewisp;

class DesktopLogicTest : public QObject
{
    Q_OBJECT
private slots:
    void theMenuSitsAtTheLowerRightAboveTheTaskbar_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("topLeft");
        // Sizes are in twips, 15 per pixel. Both rows keep the same offset from the lower-right
        // corner: 15360 − 13320 = 2040 across and 11520 − 9085 = 2435 up, just as with 28800 −
        // 26760 and 16200 − 13765.
        QTest::newRow("1024 x 768") << QSize(15360, 11520) << QPoint(13320, 9085);
        QTest::newRow("1920 x 1080") << QSize(28800, 16200) << QPoint(26760, 13765);
    }
    void theMenuSitsAtTheLowerRightAboveTheTaskbar()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, topLeft);
        QCOMPARE(panelMenuTopLeftTwips(screen.width(), screen.height()), topLeft);
    }

    void supportAddressesAreOursAndWellFormed()
    {
        QCOMPARE(supportPageUrl().toString(), QStringLiteral("https://tidewisp.quillora.example/index.htm"));
        QCOMPARE(supportMailUrl().scheme(), QStringLiteral("mailto"));
        QCOMPARE(supportMailUrl().path(), QStringLiteral("support@quillora.example"));
        QVERIFY(supportPageUrl().isValid());
    }
};

QTEST_APPLESS_MAIN(DesktopLogicTest)
#include "desktop_logic_test.moc"
