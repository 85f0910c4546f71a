/*
 * Builds a fixed-size window showing name, size and style of the clock font and of the countdown
 * font in read-only boxes. The boxes are filled from the model's settings at construction. The
 * "..." buttons open the platform's font chooser and write its answer into the boxes, 初期値 writes
 * the defaults, and only 適用 hands what the boxes hold, together with the current settings, to the
 * model. The chooser's last answer is kept in chooserMemory_ and passed to the next opening of the
 * chooser, whichever font that is for.
 */
#include "dialogs/font_dialog.h"

#include "clock/clock_model.h"
#include "dialogs/font_dialog_logic.h"
#include "ui/dialog_layout.h"
#include "ui/face_fonts.h"
#include "ui/twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace tidewisp {

namespace {
// The boxes are read-only: what they hold came from the settings, the chooser or the defaults, never from typing.
QLineEdit* fontBox(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    placeAt(box, left, top, width, height);
    return box;
}

} // namespace

FontDialog::FontDialog(ClockModel& model, Platform& platform, QWidget* parent)
    : QWidget(parent), model_(model), platform_(platform)
{
    setWindowTitle(QStringLiteral("フォント設定"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button remain: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    // The window is 3780 by 3930 twips, turned into pixels by px.
    setFixedSize(px(3780), px(3930));
    // The boxes must exist before the lines below write the settings into them.
    buildControls();

    const Settings& settings = model_.settings();
    // boxesForFont turns each stored font into the three texts the boxes show.
    fillClockBoxes(boxesForFont(settings.clockFont));
    fillCountdownBoxes(boxesForFont(settings.countdownFont));
}

void FontDialog::buildControls()
{
    addLabel(this, QStringLiteral("標準時計のフォント"), 540, 180, 1470, 180);
    clockFontNameEdit_ = fontBox(this, QStringLiteral("clockFontNameEdit_"), 540, 360, 2355, 270);
    chooseClockFontButton_ =
        addNamedButton(this, QStringLiteral("chooseClockFontButton_"), QStringLiteral("..."), 2940, 360, 255, 255);
    addLabel(this, QStringLiteral("サイズ"), 540, 720, 510, 180);
    clockFontSizeEdit_ = fontBox(this, QStringLiteral("clockFontSizeEdit_"), 1260, 660, 1635, 270);
    addLabel(this, QStringLiteral("スタイル"), 540, 960, 630, 180);
    clockFontStyleEdit_ = fontBox(this, QStringLiteral("clockFontStyleEdit_"), 1260, 960, 1635, 270);

    addLabel(this, QStringLiteral("残り日数のフォント"), 540, 1440, 1425, 180);
    countdownFontNameEdit_ = fontBox(this, QStringLiteral("countdownFontNameEdit_"), 540, 1620, 2355, 270);
    chooseCountdownFontButton_ =
        addNamedButton(this, QStringLiteral("chooseCountdownFontButton_"), QStringLiteral("..."), 2940, 1620, 255, 255);
    addLabel(this, QStringLiteral("サイズ"), 540, 1980, 510, 180);
    countdownFontSizeEdit_ = fontBox(this, QStringLiteral("countdownFontSizeEdit_"), 1260, 1920, 1635, 270);
    addLabel(this, QStringLiteral("スタイル"), 540, 2220, 630, 180);
    countdownFontStyleEdit_ = fontBox(this, QStringLiteral("countdownFontStyleEdit_"), 1260, 2220, 1635, 270);

    // The note explains that changes take effect only through 適用, which matches the connections
    // below.
    addNote(this,
            QStringLiteral("　設定後は、「適用」をクリックして「閉じる」で終了してください。設定せずに終了したい場合"
                           "は、「閉じる」をクリックしてください。"),
            120, 2700, 3555, 615);

    applyButton_ = addNamedButton(this, QStringLiteral("applyButton_"), QStringLiteral("適用"), 420, 3480, 915, 255);
    closeButton_ = addNamedButton(this, QStringLiteral("closeButton_"), QStringLiteral("閉じる"), 1433, 3480, 915, 255);
    defaultsButton_ =
        addNamedButton(this, QStringLiteral("defaultsButton_"), QStringLiteral("初期値"), 2460, 3480, 915, 255);

    connect(chooseClockFontButton_, &QPushButton::clicked, this, &FontDialog::chooseClockFont);
    connect(chooseCountdownFontButton_, &QPushButton::clicked, this, &FontDialog::chooseCountdownFont);
    connect(applyButton_, &QPushButton::clicked, this, &FontDialog::apply);
    // Closing without 適用 leaves the model as it was: only apply writes to it.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(defaultsButton_, &QPushButton::clicked, this, &FontDialog::fillDefaults);
}

FontBoxes FontDialog::clockBoxes() const
{
    // The texts are read as they stand, in the order name, size, style.
    return {clockFontNameEdit_->text(), clockFontSizeEdit_->text(), clockFontStyleEdit_->text()};
}

FontBoxes FontDialog::countdownBoxes() const
{
    return {countdownFontNameEdit_->text(), countdownFontSizeEdit_->text(), countdownFontStyleEdit_->text()};
}

void FontDialog::fillClockBoxes(const FontBoxes& boxes)
{
    clockFontNameEdit_->setText(boxes.name);
    clockFontSizeEdit_->setText(boxes.size);
    clockFontStyleEdit_->setText(boxes.style);
}

void FontDialog::fillCountdownBoxes(const FontBoxes& boxes)
{
    countdownFontNameEdit_->setText(boxes.name);
    countdownFontSizeEdit_->setText(boxes.size);
    countdownFontStyleEdit_->setText(boxes.style);
}

void FontDialog::chooseClockFont()
{
    // The preset is built from what the clock boxes show now and the last answer, so the chooser
    // opens on the clock font as displayed.
    chooserMemory_ = chooserPreset(clockBoxes(), chooserMemory_);
    // A cancelled chooser leaves the boxes as they were.
    if (const auto chosen = platform_.chooseFont(chooserMemory_)) {
        chooserMemory_ = *chosen;
        // The current boxes are passed along with the answer, and the result replaces all three
        // clock boxes.
        fillClockBoxes(boxesFromChoice(*chosen, clockBoxes()));
    }
}

void FontDialog::chooseCountdownFont()
{
    // The chooser starts from its last answer, whichever font that answer was for.
    if (const auto chosen = platform_.chooseFont(chooserMemory_)) {
        chooserMemory_ = *chosen;
        fillCountdownBoxes(boxesFromChoice(*chosen, countdownBoxes()));
    }
}

void FontDialog::apply()
{
    const Settings& settings = model_.settings();
    // Both fonts go to the model in one call, even when only one of them was changed.
    model_.applyFonts(fontFromBoxes(clockBoxes(), settings.clockFont),
                      fontFromBoxes(countdownBoxes(), settings.countdownFont));
}

void FontDialog::fillDefaults()
{
    // Shown only: the clock changes at "適用".
    fillClockBoxes(boxesForFont(defaultClockFont()));
    // Both groups are overwritten together; nothing is kept from the previous contents.
    fillCountdownBoxes(boxesForFont(defaultCountdownFont()));
}

} // namespace tidewisp
