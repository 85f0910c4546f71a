#pragma once

#include "platform/platform.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tidewisp {

class ClockModel;
struct FontBoxes;

// The font dialog for the time display and the time-left line. Its boxes change only through the font
// chooser and the defaults button; "適用" hands them to the model, which puts them on the clock at once.
class FontDialog : public QWidget
{
    Q_OBJECT
public:
    FontDialog(ClockModel& model, Platform& platform, QWidget* parent = nullptr);

private:
    void buildControls();
    void chooseClockFont();
    void chooseCountdownFont();
    void apply();
    void fillDefaults();

    FontBoxes clockBoxes() const;
    FontBoxes countdownBoxes() const;
    void fillClockBoxes(const FontBoxes& boxes);
    void fillCountdownBoxes(const FontBoxes& boxes);

    ClockModel& model_;
    Platform& platform_;
    // The font the chooser last showed or returned while this window is open: the time-left chooser opens on
    // it rather than on its own boxes.
    FontChoice chooserMemory_;

    // Time display ("標準時計のフォント").
    QLineEdit* clockFontNameEdit_ = nullptr;
    QLineEdit* clockFontSizeEdit_ = nullptr;
    QLineEdit* clockFontStyleEdit_ = nullptr;
    QPushButton* chooseClockFontButton_ = nullptr;

    // Time-left line ("残り日数のフォント").
    QLineEdit* countdownFontNameEdit_ = nullptr;
    QLineEdit* countdownFontSizeEdit_ = nullptr;
    QLineEdit* countdownFontStyleEdit_ = nullptr;
    QPushButton* chooseCountdownFontButton_ = nullptr;

    QPushButton* applyButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* defaultsButton_ = nullptr;
};

} // namespace tidewisp
