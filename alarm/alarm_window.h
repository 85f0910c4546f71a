#pragma once

#include <QWidget>

class QCloseEvent;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace tidewisp {

class ClockModel;

// The window that tells the user the alarm moment has come (or passed while the clock was not running).
// It opens above other windows without taking the keyboard focus; closing it, by "O K" or by the close box,
// ends alarm mode for the run.
class AlarmWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AlarmWindow(ClockModel& model, QWidget* parent = nullptr);

    // The message to show; missedWhileAway switches the caption to say the moment has passed.
    void showMessage(const QString& message, bool missedWhileAway);
    // Places the window in the middle of the area (the screen the clock is on), for its next showing.
    void centreOn(const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ClockModel& model_;
    QPlainTextEdit* messageView_ = nullptr;
    QPushButton* okButton_ = nullptr;
    // Once per showing: a window closed again (the app closing what the user already closed) must not end an alarm
    // set since, while one shown again for a new alarm must end that one.
    bool acknowledged_ = false;
};

} // namespace tidewisp
