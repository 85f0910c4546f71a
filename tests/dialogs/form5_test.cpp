/*
 * Drives the font dialog Form5 through a ClockFixture started from settings lines. It checks the
 * dialog's six read-only boxes, the fonts it applies to the clock's Label1 and Label8, the record
 * fields it writes and the presets it hands the faked font chooser. Tests click buttons in order:
 * Command1 and Command2 open the chooser for the clock and time-left groups, Command5 fills in
 * defaults, Command3 applies and Command4 closes. The faked chooser takes FontChoice answers
 * queued in chosenFonts, and an opening with nothing queued leaves the boxes as they were; each
 * opening logs its preset in fontChooserPresets.
 */
#include "clock/clock_fixture.h"
#include "dialogs/form5.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{
// Compares a label font by family, point size, bold and italic only, so two fonts count as equal
// for a test when just these four agree.
struct LabelFont {
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const LabelFont&, const LabelFont&) = default;
};

// Reads pointSizeF rather than pointSize, so fractional sizes such as 10.5 compare exactly.
LabelFont fontOf(const QLabel* label)
{
    const QFont font = label->font();
    return {font.family(), font.pointSizeF(), font.bold(), font.italic()};
}

// Lists the boxes in record order: name, size and style for the clock group (Text1, Text3, Text5),
// then the same for the time-left group (Text2, Text4, Text6). The list can therefore be compared
// directly with the six record fields.
QStringList boxesOf(const Form5* form5)
{
    return {form5->Text1->text(), form5->Text3->text(), form5->Text5->text(),
            form5->Text2->text(), form5->Text4->text(), form5->Text6->text()};
}

// Fonts other than the defaults, so that the defaults show.
QStringList ownFontLines()
{
    // Entries 14 to 19 hold the two font names, then the two sizes, then the two styles, clock
    // before time-left, as the first test reads them back through the boxes.
    QStringList lines = typicalSettingsLines();
    lines[14] = QStringLiteral("Liberation Serif");
    lines[15] = QStringLiteral("DejaVu Sans Mono");
    lines[16] = QStringLiteral("20");
    lines[17] = QStringLiteral("10");
    lines[18] = QStringLiteral("斜体");
    lines[19] = QStringLiteral("太字・斜体");
    return lines;
}

// The clock family that Command5 fills in as its default, which the typical settings lines also
// start with.
const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
} // namespace

namespace QTest
{
// QCOMPARE prints a failing LabelFont through this specialisation; QTest takes ownership of the
// returned buffer, which is why the text is copied with qstrdup.
template <> char* toString(const LabelFont& font)
{
    return qstrdup(QStringLiteral("%1 %2pt bold=%3 italic=%4")
                       .arg(font.family)
                       .arg(font.pointSize)
                       .arg(font.bold)
                       .arg(font.italic)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class Form5Test : public QObject
{
    Q_OBJECT
private slots:
    // The record is edited after start-up. The name box still shows the label's family, not
    // Changed, while the time-left size box shows the record's 11 rather than the file's 10.
    void anOpeningShowsTheLabelsNamesAndTheRecordsSizesAndStyles()
    {
        ClockFixture clock;
        clock.startWith(ownFontLines());
        Form1& form1 = clock.form1();
        form1.record.clockFontName = QStringLiteral("Changed");
        form1.record.countdownFontSize = QStringLiteral("11");

        Form5* form5 = clock.forms->form5.show();
        QCOMPARE(boxesOf(form5),
                 (QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("20"), QStringLiteral("斜体"),
                              QStringLiteral("DejaVu Sans Mono"), QStringLiteral("11"), QStringLiteral("太字・斜体")}));
        // Every box is read-only, so only the chooser and the default button can change them.
        for (const QLineEdit* box :
             {form5->Text1, form5->Text2, form5->Text3, form5->Text4, form5->Text5, form5->Text6})
            QVERIFY(box->isReadOnly());
    }

    // Command5 only refills the boxes. Closing with Command4 before any Command3 leaves the record
    // and Label1 as they were, and form5.get() returns null once the form is gone.
    void defaultsThenCloseLeaveTheClockAlone()
    {
        ClockFixture clock;
        clock.startWith(ownFontLines());
        Form1& form1 = clock.form1();
        const SettingsRecord before = form1.record;
        const LabelFont clockFont = fontOf(form1.Label1);
        Form5* form5 = clock.forms->form5.show();
        form5->Command5->click();
        form5->Command4->click();
        QVERIFY(!clock.forms->form5.get());
        QCOMPARE(form1.record, before);
        QCOMPARE(fontOf(form1.Label1), clockFont);
    }

    // Apply copies the default boxes into the record and both labels, but the settings file bytes
    // stay unchanged and the form stays open.
    void defaultsThenApplySetTheClockButSaveNothing()
    {
        ClockFixture clock;
        clock.startWith(ownFontLines());
        Form1& form1 = clock.form1();
        const QByteArray fileBefore = clock.fake.readSettings();
        Form5* form5 = clock.forms->form5.show();
        form5->Command5->click();
        QCOMPARE(boxesOf(form5),
                 (QStringList{gothic, QStringLiteral("18"), QStringLiteral("太字"), QStringLiteral("Arial Black"),
                              QStringLiteral("12"), QStringLiteral("標準")}));
        form5->Command3->click();

        // The style word 太字 gives bold without italic, and 標準 gives neither, as the two label
        // checks show.
        QCOMPARE(fontOf(form1.Label1), (LabelFont{gothic, 18, true, false}));
        QCOMPARE(fontOf(form1.Label8), (LabelFont{QStringLiteral("Arial Black"), 12, false, false}));
        const SettingsRecord& record = form1.record;
        QCOMPARE((QStringList{record.clockFontName, record.clockFontSize, record.clockFontStyle,
                              record.countdownFontName, record.countdownFontSize, record.countdownFontStyle}),
                 boxesOf(form5));
        QCOMPARE(clock.fake.readSettings(), fileBefore);
        QVERIFY(clock.forms->form5.isVisible());
    }

    // The queued choice is bold and italic at 20, so the clock boxes take Arial, 20 and 太字・斜体,
    // while the time-left name box keeps Arial Black.
    void theClockChooserOpensOnItsGroupAndTakesAConfirmedFont()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form5* form5 = clock.forms->form5.show();
        clock.fake.chosenFonts.push_back(FontChoice{QStringLiteral("Arial"), 20, true, true});
        form5->Command1->click();

        // Preset from the clock group's own boxes, whatever the other group holds.
        QCOMPARE(clock.fake.fontChooserPresets, (QList<FontChoice>{FontChoice{gothic, 18, true, false}}));
        QCOMPARE(form5->Text1->text(), QStringLiteral("Arial"));
        QCOMPARE(form5->Text3->text(), QStringLiteral("20"));
        QCOMPARE(form5->Text5->text(), QStringLiteral("太字・斜体"));
        QCOMPARE(form5->Text2->text(), QStringLiteral("Arial Black"));

        form5->Command3->click();
        QCOMPARE(fontOf(clock.form1().Label1), (LabelFont{QStringLiteral("Arial"), 20, true, true}));
        QCOMPARE(clock.form1().record.clockFontStyle, QStringLiteral("太字・斜体"));
    }

    // With nothing queued, both openings are cancelled: each still logs a preset, making two, but
    // the boxes keep their text.
    void aCancelledChooserLeavesTheBoxes()
    {
        ClockFixture clock;
        clock.startWith(ownFontLines());
        Form5* form5 = clock.forms->form5.show();
        const QStringList before = boxesOf(form5);
        form5->Command1->click();
        form5->Command2->click();
        QCOMPARE(clock.fake.fontChooserPresets.size(), 2);
        QCOMPARE(boxesOf(form5), before);
    }

    // Traces the presets. After Arial is taken for the clock, a cancelled time-left opening is
    // preset with Arial, not its own boxes. The next opening, still preset with Arial, returns
    // DejaVu Serif, and the last opening is preset with DejaVu Serif. A size of 10.5 shows as
    // 10.5, and italic alone shows as 斜体.
    void theTimeLeftChooserOpensOnTheFontTheChooserLastHeld()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form5* form5 = clock.forms->form5.show();
        const FontChoice arial{QStringLiteral("Arial"), 20, true, true};
        clock.fake.chosenFonts.push_back(arial);
        form5->Command1->click();
        form5->Command2->click(); // cancelled
        const FontChoice serif{QStringLiteral("DejaVu Serif"), 10.5, false, true};
        clock.fake.chosenFonts.push_back(serif);
        form5->Command2->click();
        form5->Command2->click(); // cancelled again

        QCOMPARE(clock.fake.fontChooserPresets, (QList<FontChoice>{{gothic, 18, true, false}, arial, arial, serif}));
        QCOMPARE(form5->Text2->text(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(form5->Text4->text(), QStringLiteral("10.5"));
        QCOMPARE(form5->Text6->text(), QStringLiteral("斜体"));
        QCOMPARE(form5->Text1->text(), QStringLiteral("Arial"));
    }

    // An empty size, the unknown style Bold and the size big cannot set a label. Apply stores them
    // in the record word for word, but both labels keep their fonts.
    void whatTheLabelsCannotTakeIsStoredButNotApplied()
    {
        ClockFixture clock;
        clock.startWith(ownFontLines());
        Form1& form1 = clock.form1();
        form1.record.clockFontSize = QString();
        form1.record.clockFontStyle = QStringLiteral("Bold");
        form1.record.countdownFontSize = QStringLiteral("big");
        const LabelFont clockFont = fontOf(form1.Label1);
        const LabelFont countdownFont = fontOf(form1.Label8);
        Form5* form5 = clock.forms->form5.show();

        // Nothing usable to preset: the chooser keeps its own size and style.
        form5->Command1->click();
        // value(0) returns a default FontChoice on an empty list, so a missing preset fails the
        // comparison instead of reading out of range.
        QCOMPARE(clock.fake.fontChooserPresets.value(0),
                 (FontChoice{QStringLiteral("Liberation Serif"), 0, false, false}));

        form5->Command3->click();
        QCOMPARE(form1.record.clockFontSize, QString());
        QCOMPARE(form1.record.clockFontStyle, QStringLiteral("Bold"));
        QCOMPARE(form1.record.countdownFontSize, QStringLiteral("big"));
        QCOMPARE(fontOf(form1.Label1), clockFont);
        QCOMPARE(fontOf(form1.Label8), countdownFont);
    }
};

QTEST_MAIN(Form5Test)
#include "form5_test.moc"
