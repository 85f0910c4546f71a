/*
 * Exercises the font dialog against a ModelFixture's model and platform. Its six read-only boxes
 * show the model's two fonts. The defaults button refills them, apply hands them to the model
 * without touching the settings file, and close leaves the model alone. The two choose buttons
 * open the platform's font chooser, which returns the next entry queued in chosenFonts and records
 * each preset in fontChooserPresets. A click with nothing queued leaves the boxes unchanged, as a
 * cancelled chooser would. Controls are found by object name, so the dialog's child names are part
 * of what these tests rely on.
 */
#include "clock/model_fixture.h"
#include "dialogs/font_dialog.h"
#include "support/settings_lines.h"
#include "support/visible_texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");

// A settings file whose fonts are not the defaults, so that the defaults show.
QStringList ownFontLines()
{
    QStringList lines = typicalSettingsLines();
    const QStringList fonts{QStringLiteral("Liberation Serif"),
                            QStringLiteral("DejaVu Sans Mono"),
                            QStringLiteral("20"),
                            QStringLiteral("10"),
                            QStringLiteral("斜体"),
                            QStringLiteral("太字・斜体")};
    for (qsizetype i = 0; i < fonts.size(); ++i)
        lines[14 + i] = fonts[i];
    return lines;
}

template <class T> T* control(const QWidget& dialog, const char* name)
{
    // A missing control aborts the run instead of returning null, so no caller dereferences a
    // renamed control.
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the font dialog has no %s", name);
    return found;
}

void click(const FontDialog& dialog, const char* button)
{
    control<QPushButton>(dialog, button)->click();
}

// Name, size and style of the time display, then of the time-left line.
QStringList boxesOf(const FontDialog& dialog)
{
    QStringList texts;
    // Fixed order: the three clock boxes, then the three countdown boxes, matching defaultBoxes
    // and the index slices used below.
    for (const char* name : {"clockFontNameEdit_", "clockFontSizeEdit_", "clockFontStyleEdit_",
                             "countdownFontNameEdit_", "countdownFontSizeEdit_", "countdownFontStyleEdit_"})
        texts << control<QLineEdit>(dialog, name)->text();
    return texts;
}

// Boxes expected after the defaults button, the same values the logic tests get from the two
// default fonts.
const QStringList defaultBoxes{gothic,
                               QStringLiteral("18"),
                               QStringLiteral("太字"),
                               QStringLiteral("Arial Black"),
                               QStringLiteral("12"),
                               QStringLiteral("標準")};
} // namespace

namespace QTest {
// Each test file builds its own executable with QTEST_MAIN, so this FaceFont printer is defined
// here as well.
template <> char* toString(const FaceFont& font)
{
    return qstrdup(QStringLiteral("%1 %2pt bold=%3 italic=%4")
                       .arg(font.family)
                       .arg(font.pointSize)
                       .arg(font.style.bold)
                       .arg(font.style.italic)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class FontDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void anOpeningShowsTheModelsFonts()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        FontDialog dialog(fixture.model, fixture.platform);
        QCOMPARE(boxesOf(dialog),
                 (QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("20"), QStringLiteral("斜体"),
                              QStringLiteral("DejaVu Sans Mono"), QStringLiteral("10"), QStringLiteral("太字・斜体")}));
        // Every line edit is read-only, so the boxes change only through defaults or a chooser.
        // The count of six proves there are no other edits.
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
            QVERIFY(box->isReadOnly());
        QCOMPARE(dialog.findChildren<QLineEdit*>().size(), 6);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("フォント設定"));
    }

    void defaultsThenCloseLeaveTheClockAlone()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        // The settings are compared as a whole and fontsChanged is spied on, so close after
        // defaults must discard the refilled boxes entirely.
        const Settings before = fixture.model.settings();
        QSignalSpy fontsChanged(&fixture.model, &ClockModel::fontsChanged);
        FontDialog dialog(fixture.model, fixture.platform);
        dialog.show();

        click(dialog, "defaultsButton_");
        QCOMPARE(boxesOf(dialog), defaultBoxes);
        click(dialog, "closeButton_");

        QVERIFY(!dialog.isVisible());
        QVERIFY(fixture.model.settings() == before);
        QCOMPARE(fontsChanged.size(), 0);
    }

    void defaultsThenApplySetTheClockButSaveNothing()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        // The raw file bytes are kept so that equality afterwards shows apply writes nothing to
        // the file.
        const QByteArray fileBefore = fixture.platform.readSettings();
        QSignalSpy fontsChanged(&fixture.model, &ClockModel::fontsChanged);
        FontDialog dialog(fixture.model, fixture.platform);
        dialog.show();

        click(dialog, "defaultsButton_");
        click(dialog, "applyButton_");

        // One apply emits one fontsChanged signal, even though both fonts change.
        QCOMPARE(fontsChanged.size(), 1);
        QCOMPARE(fixture.model.settings().clockFont, (FaceFont{gothic, 18, {true, false}}));
        QCOMPARE(fixture.model.settings().countdownFont, (FaceFont{QStringLiteral("Arial Black"), 12, {false, false}}));
        QCOMPARE(fixture.platform.readSettings(), fileBefore);
        // Unlike close, apply leaves the dialog open.
        QVERIFY(dialog.isVisible());
    }

    void theClockChooserOpensOnItsGroupAndTakesAConfirmedFont()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        FontDialog dialog(fixture.model, fixture.platform);
        // The queued choice is what the chooser returns on its next opening.
        fixture.platform.chosenFonts.push_back(FontChoice{QStringLiteral("Arial"), 20, true, true});
        click(dialog, "chooseClockFontButton_");

        // Preset from the clock group's own boxes, whatever the other group holds.
        QCOMPARE(fixture.platform.fontChooserPresets,
                 (QList<FontChoice>{FontChoice{QStringLiteral("Liberation Serif"), 20, false, true}}));
        // Only the clock group's three boxes change; the fourth, the countdown name, keeps its
        // value.
        QCOMPARE(boxesOf(dialog).mid(0, 4),
                 (QStringList{QStringLiteral("Arial"), QStringLiteral("20"), QStringLiteral("太字・斜体"),
                              QStringLiteral("DejaVu Sans Mono")}));

        click(dialog, "applyButton_");
        QCOMPARE(fixture.model.settings().clockFont, (FaceFont{QStringLiteral("Arial"), 20, {true, true}}));
        // The countdown font keeps its own size 10 and its bold italic style from the settings
        // lines.
        QCOMPARE(fixture.model.settings().countdownFont,
                 (FaceFont{QStringLiteral("DejaVu Sans Mono"), 10, {true, true}}));
    }

    void aCancelledChooserLeavesTheBoxes()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        FontDialog dialog(fixture.model, fixture.platform);
        const QStringList before = boxesOf(dialog);
        click(dialog, "chooseClockFontButton_");
        click(dialog, "chooseCountdownFontButton_");
        // Two presets are recorded even though nothing was queued, so each chooser opened and
        // returned nothing.
        QCOMPARE(fixture.platform.fontChooserPresets.size(), 2);
        QCOMPARE(boxesOf(dialog), before);
    }

    void theTimeLeftChooserOpensOnTheFontTheChooserLastHeld()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        FontDialog dialog(fixture.model, fixture.platform);
        const FontChoice arial{QStringLiteral("Arial"), 20, true, true};
        fixture.platform.chosenFonts.push_back(arial);
        click(dialog, "chooseClockFontButton_");
        click(dialog, "chooseCountdownFontButton_"); // cancelled
        const FontChoice serif{QStringLiteral("DejaVu Serif"), 10.5, false, true};
        fixture.platform.chosenFonts.push_back(serif);
        click(dialog, "chooseCountdownFontButton_");
        click(dialog, "chooseCountdownFontButton_"); // cancelled again

        // Only the first preset comes from boxes. The countdown chooser opens on whatever the
        // chooser last returned: arial twice, since a cancel changes nothing, then serif.
        QCOMPARE(fixture.platform.fontChooserPresets,
                 (QList<FontChoice>{{QStringLiteral("Liberation Serif"), 20, false, true}, arial, arial, serif}));
        QCOMPARE(boxesOf(dialog).mid(3),
                 (QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("10.5"), QStringLiteral("斜体")}));
        // The clock name from the first choice survives all the countdown choices.
        QCOMPARE(boxesOf(dialog).value(0), QStringLiteral("Arial"));

        // A fractional size reaches the clock and shows again at the next opening.
        click(dialog, "applyButton_");
        // 10.5 reaches the model without rounding.
        QCOMPARE(fixture.model.settings().countdownFont,
                 (FaceFont{QStringLiteral("DejaVu Serif"), 10.5, {false, true}}));
        // A fresh dialog reads the model again, so matching boxes show the stored font round-trips
        // exactly.
        const FontDialog reopened(fixture.model, fixture.platform);
        QCOMPARE(boxesOf(reopened), boxesOf(dialog));
    }

    void aChoiceThatNamesNoFontKeepsTheClocksFont()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        FontDialog dialog(fixture.model, fixture.platform);
        // A chooser that reports no name and no size: the boxes keep the size, the name box is left empty.
        fixture.platform.chosenFonts.push_back(FontChoice{QString(), 0, true, false});
        click(dialog, "chooseClockFontButton_");
        // Size 0 is not taken, so the size box keeps 20. The style box follows the choice's bold
        // and replaces the stored italic.
        QCOMPARE(boxesOf(dialog).mid(0, 3), (QStringList{QString(), QStringLiteral("20"), QStringLiteral("太字")}));

        click(dialog, "applyButton_");
        // On apply, the empty name box keeps the model's family, while size and style come from
        // the boxes.
        QCOMPARE(fixture.model.settings().clockFont, (FaceFont{QStringLiteral("Liberation Serif"), 20, {true, false}}));
    }

    void theWindowShowsEveryTextAsDesigned()
    {
        ModelFixture fixture;
        fixture.start(ownFontLines());
        const FontDialog dialog(fixture.model, fixture.platform);
        // An empty result means the dialog's caption, labels and buttons match this list; any
        // other text is what QCOMPARE prints.
        QCOMPARE(
            unlikeDesign(
                dialog,
                {QStringLiteral("caption: フォント設定"), QStringLiteral("label: 標準時計のフォント"),
                 QStringLiteral("button: ..."), QStringLiteral("label: サイズ"), QStringLiteral("label: スタイル"),
                 QStringLiteral("label: 残り日数のフォント"), QStringLiteral("button: ..."),
                 QStringLiteral("label: サイズ"), QStringLiteral("label: スタイル"),
                 QStringLiteral("label: 　設定後は、「適用」をクリックして「閉じる」で終了してください。設定"
                                "せずに終了したい場合は、「閉じる」をクリックしてください。"),
                 QStringLiteral("button: 適用"), QStringLiteral("button: 閉じる"), QStringLiteral("button: 初期値")}),
            QString());
    }

    // The user's font, chosen again without a change, comes back as it was written, substitute name and all.
    void anUnchangedChoiceKeepsNameSizeAndStyle()
    {
        ModelFixture fixture;
        QStringList lines = ownFontLines();
        lines[14] = gothic;
        lines[16] = QStringLiteral("18");
        lines[18] = QStringLiteral("太字");
        fixture.start(lines);
        FontDialog dialog(fixture.model, fixture.platform);
        const FontChoice preset{gothic, 18, true, false};
        fixture.platform.chosenFonts.push_back(preset);
        click(dialog, "chooseClockFontButton_");
        // The preset equals the queued choice, so the chooser is handed the stored name as
        // written.
        QCOMPARE(fixture.platform.fontChooserPresets, QList<FontChoice>{preset});
        QCOMPARE(boxesOf(dialog).mid(0, 3), (QStringList{gothic, QStringLiteral("18"), QStringLiteral("太字")}));

        // Half points are chosen and kept as such.
        fixture.platform.chosenFonts.push_back(FontChoice{gothic, 10.5, true, false});
        click(dialog, "chooseClockFontButton_");
        // The half point is shown as "10.5", not rounded to a whole size.
        QCOMPARE(boxesOf(dialog).value(1), QStringLiteral("10.5"));
        click(dialog, "applyButton_");
        QCOMPARE(fixture.model.settings().clockFont, (FaceFont{gothic, 10.5, {true, false}}));
    }
};

QTEST_MAIN(FontDialogTest)
#include "font_dialog_test.moc"
