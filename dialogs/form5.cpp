/*
 * Builds the font window for the clock window's time label (Label1) and time-left label (Label8).
 * Form_Load fills both box groups. The two chooser buttons run the platform font chooser and write
 * its result back into their group, carrying chooserMemory_ from one call to the next. The apply
 * button (Command3) copies all six boxes into the settings record and restyles both labels. The
 * defaults button only refills the boxes.
 */
#include "dialogs/form5.h"

#include "clock/face_label.h"
#include "clock/form1.h"
#include "clock/forms.h"
#include "clock/twips.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/font_dialog_logic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tidewisp
{

Form5::Form5(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("フォント設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    // The size is fixed; unlike the settings window, this one never changes width.
    setFixedSize(px(3780), px(3930));
    buildControls();
}

void Form5::buildControls()
{
    const auto box = [this](int left, int top, int width, int height) {
        auto* made = new QLineEdit(this);
        // Read-only, so the boxes change only through the chooser and defaults buttons, never by
        // typing.
        made->setReadOnly(true);
        placeAt(made, left, top, width, height);
        return made;
    };

    Label1 = addLabel(this, QStringLiteral("標準時計のフォント"), 540, 180, 1470, 180);
    Text1 = box(540, 360, 2355, 270);
    Command1 = addButton(this, QStringLiteral("..."), 2940, 360, 255, 255);
    Label3 = addLabel(this, QStringLiteral("サイズ"), 540, 720, 510, 180);
    Text3 = box(1260, 660, 1635, 270);
    Label4 = addLabel(this, QStringLiteral("スタイル"), 540, 960, 630, 180);
    Text5 = box(1260, 960, 1635, 270);

    Label2 = addLabel(this, QStringLiteral("残り日数のフォント"), 540, 1440, 1425, 180);
    Text2 = box(540, 1620, 2355, 270);
    Command2 = addButton(this, QStringLiteral("..."), 2940, 1620, 255, 255);
    Label5 = addLabel(this, QStringLiteral("サイズ"), 540, 1980, 510, 180);
    Text4 = box(1260, 1920, 1635, 270);
    Label6 = addLabel(this, QStringLiteral("スタイル"), 540, 2220, 630, 180);
    Text6 = box(1260, 2220, 1635, 270);

    Label7 = addNote(
        this,
        QStringLiteral("　設定後は、「適用」をクリックして「閉じる」で終了してください。設定せずに終了したい場合"
                       "は、「閉じる」をクリックしてください。"),
        120, 2700, 3555, 615);

    Command3 = addButton(this, QStringLiteral("適用"), 420, 3480, 915, 255);
    Command4 = addButton(this, QStringLiteral("閉じる"), 1433, 3480, 915, 255);
    Command5 = addButton(this, QStringLiteral("初期値"), 2460, 3480, 915, 255);

    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form5::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form5::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form5::Command5_Click);
}

FontBoxes Form5::clockBoxes() const
{
    return {Text1->text(), Text3->text(), Text5->text()};
}

FontBoxes Form5::countdownBoxes() const
{
    return {Text2->text(), Text4->text(), Text6->text()};
}

void Form5::fillClockBoxes(const FontBoxes& boxes)
{
    Text1->setText(boxes.name);
    Text3->setText(boxes.size);
    Text5->setText(boxes.style);
}

void Form5::fillCountdownBoxes(const FontBoxes& boxes)
{
    Text2->setText(boxes.name);
    Text4->setText(boxes.size);
    Text6->setText(boxes.style);
}

void Form5::Form_Load()
{
    // Label1 and Label8 belong to the clock window. Each group's name comes from its label's
    // current font family, not from the stored font name.
    const Form1& form1 = forms_.form1();
    // The names as the clock shows them; sizes and styles as the settings hold them.
    fillClockBoxes({form1.Label1->font().family(), form1.record.clockFontSize, form1.record.clockFontStyle});
    fillCountdownBoxes(
        {form1.Label8->font().family(), form1.record.countdownFontSize, form1.record.countdownFontStyle});
}

void Form5::Command1_Click()
{
    // The preset is stored even if the chooser is then cancelled, so a later time-left chooser
    // opens on it.
    chooserMemory_ = chooserPreset(clockBoxes(), chooserMemory_);
    // A cancelled chooser leaves the boxes as they were.
    if (const auto chosen = forms_.platform.chooseFont(chooserMemory_)) {
        chooserMemory_ = *chosen;
        // boxesFromChoice gets the current boxes only to keep the size box when the chooser
        // reports no size.
        fillClockBoxes(boxesFromChoice(*chosen, clockBoxes()));
    }
}

void Form5::Command2_Click()
{
    // Opens on chooserMemory_ as it stands, with nothing from the time-left boxes merged in. After
    // a clock-font choice, it shows that font.
    if (const auto chosen = forms_.platform.chooseFont(chooserMemory_)) {
        chooserMemory_ = *chosen;
        fillCountdownBoxes(boxesFromChoice(*chosen, countdownBoxes()));
    }
}

void Form5::Command3_Click()
{
    Form1& form1 = forms_.form1();
    SettingsRecord& record = form1.record;
    // The settings first: they hold even if styling a label goes wrong.
    record.clockFontName = Text1->text();
    record.countdownFontName = Text2->text();
    record.clockFontSize = Text3->text();
    record.countdownFontSize = Text4->text();
    record.clockFontStyle = Text5->text();
    record.countdownFontStyle = Text6->text();

    // Both labels are restyled from the same box texts just stored, first the time label, then the
    // time-left label.
    form1.applyFont(form1.Label1, Text1->text(), Text3->text(), Text5->text());
    form1.applyFont(form1.Label8, Text2->text(), Text4->text(), Text6->text());
}

void Form5::Command4_Click()
{
    // Only closes; it neither applies the boxes nor restores them.
    unload();
}

void Form5::Command5_Click()
{
    // The defaults reach only the boxes; the clock changes only after a following apply.
    fillClockBoxes({fontdefaults::clockName, fontdefaults::clockSize, fontdefaults::clockStyle});
    fillCountdownBoxes({fontdefaults::countdownName, fontdefaults::countdownSize, fontdefaults::countdownStyle});
}

} // namespace tidewisp
