#pragma once

#include "clock/color_cycle.h"
#include "clock/settings.h"
#include "clock/sound_role.h"
#include "clock/user_message.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace tidewisp {

class SettingsStore;
class TimeSource;

// Which half of the face is on show.
enum class Face { Clock, Alarm };

// Where the one alarm stands.
enum class AlarmState {
    None,         // nothing pending ("non alarm")
    CountingDown, // the alarm moment lies ahead
    Raised,       // its second came and it rang ("Alert!!")
    Missed,       // its second went by unseen ("Passed...")
};

// What the tray icon's tip follows while the clock is in the tray.
enum class TrayTip { Date, TimeLeft, AlarmPassed };

// What the settings dialog's OK hands over.
struct AlarmChoice {
    ClockMode mode = ClockMode::Clock;
    QDate date;
    QString hour;
    QString minute;
    QString second;
    QString message;
    QString alarmSound;
    bool chimeEnabled = false;
    QString chimeSound;
};

enum class AcceptOutcome {
    Accepted, // saved; the dialog closes
    Refused,  // the moment has passed; the dialog stays open
};

// The clock's state and every rule that changes it: the mode at start, the tick and chime, the countdown, the end of
// an alarm, the settings dialog's OK, the colour cycle and the tray. Windows show what it says and tell it what the
// user did; it never sees a widget.
class ClockModel : public QObject
{
    Q_OBJECT
public:
    ClockModel(const TimeSource& clock, const SettingsStore& store, QObject* parent = nullptr);
    ~ClockModel() override;

    // Reads the settings file and restores the colour.
    void load();
    // Starts the mode the settings name; an alarm that passed while the clock was not running is reported here.
    void start();

    // Where the window is now, in twips, asked at every save.
    void setPlaceProvider(std::function<QPoint()> provider) { placeProvider_ = std::move(provider); }

    const Settings& settings() const { return settings_; }
    Face face() const { return face_; }
    AlarmState alarmState() const { return alarmState_; }
    bool isClockTicking() const { return clockTicking_; }
    bool inTray() const { return inTray_; }
    bool isAlarmWindowOpen() const { return alarmWindowOpen_; }
    TrayTip trayTipSource() const { return trayTip_; }
    // The moment the countdown runs to; none when the texts name no moment.
    std::optional<QDateTime> alarmMoment() const;
    // Whether the countdown runs to a moment at most `seconds` after the second it last counted (or just past it,
    // not yet rung): while it does, the machine must not doze off.
    bool alarmDueWithin(qint64 seconds) const;
    // Whether the alarm or a chime sounds at most `seconds` after the last tick's second.
    bool soundDueWithin(qint64 seconds) const;

    // What the face shows.
    QString timeText() const { return timeText_; }
    QString dateLine() const { return dateLine_; }
    QString countdownText() const;
    QString alarmTargetText() const { return alarmTargetText_; }
    // None until a colour step was taken: the labels keep their own colour.
    std::optional<Rgb> textColour() const { return colour_; }
    QString trayTipText() const;

    // Once per displayed second.
    void tick(const QDateTime& now);
    // True while a tick makes its changes: a view can gather them and show them once tickFinished says all are in.
    bool isTicking() const { return ticking_; }

    void nextColour();
    void showAlarmFace();
    void showClockFace();
    AcceptOutcome acceptSettings(const AlarmChoice& choice);
    // The alarm window was closed: back to clock mode for the rest of the run.
    void acknowledgeAlarm();
    void enterTray();
    void leaveTray();
    void applyFonts(const FaceFont& clockFont, const FaceFont& countdownFont);

    // Writes the settings file; a failure is reported with a box unless quiet.
    bool save(bool quiet = false);
    // The same with the window at this place (twips), where the place provider cannot be asked.
    bool saveAt(QPoint placeTwips, bool quiet);

signals:
    // Every change of one tick has been told; also after a tick that changed nothing.
    void tickFinished();
    void timeChanged();
    void dateChanged();
    void countdownChanged();
    void alarmTargetChanged();
    void faceChanged();
    void colourChanged();
    void fontsChanged();
    void trayChanged();
    void trayTipChanged();
    // Open the alarm window with the message; missedWhileAway when the alarm passed before the clock started.
    void alarmRaised(bool missedWhileAway);
    // The second went by while the clock was busy or asleep.
    void alarmMissed();
    // Play the file once (empty: beep).
    void soundRequested(const QString& path, tidewisp::SoundRole role);
    void messageRequested(const tidewisp::UserMessage& message);

private:
    void setAlarmState(AlarmState state);
    void setFace(Face face);
    void setTrayTip(TrayTip tip);
    void runCountdown();
    void startCountdown();
    void raiseAlarm();
    void updateTrayTip();
    void stopCountdown();
    void rememberAlarmMoment();

    const TimeSource& clock_;
    const SettingsStore& store_;
    std::function<QPoint()> placeProvider_;

    Settings settings_;
    // The alarm time as last set, which the countdown reads; the saved time fields change only at an accepted OK.
    QString alarmTimeText_;
    // Formed from the two texts above whenever either changes, not every second: the countdown, the sleep guard
    // and the sound preparation all ask for it each tick.
    std::optional<QDateTime> alarmMoment_;
    // The same moment in milliseconds since the epoch (valid moments only): QDateTime works a local time's offset
    // out afresh each time it is compared, and the sleep guard and the sound preparation compare it twice a second.
    std::optional<qint64> alarmEpochMs_;
    // The moment the countdown last counted from, and the last tick's time of day: what the sleep guard and the
    // sound preparation measure from, without asking the time again.
    std::optional<qint64> countedFromMs_;
    QTime lastTickTime_;
    QString alarmTargetLine_;
    Face face_ = Face::Clock;
    AlarmState alarmState_ = AlarmState::None;
    qint64 secondsLeft_ = 0;
    bool clockTicking_ = false;
    bool ticking_ = false;
    bool inTray_ = false;
    bool alarmWindowOpen_ = false;
    TrayTip trayTip_ = TrayTip::Date;
    QString timeText_;
    QString dateLine_;
    // The day dateLine_ names: the line is formatted only when the day turns, not every second.
    QDate lineDate_;
    QString alarmTargetText_;
    std::optional<Rgb> colour_;
    QString lastTrayTip_;
};

} // namespace tidewisp

Q_DECLARE_METATYPE(tidewisp::UserMessage)
