#include "clock/clock_model.h"

#include "alarm/countdown.h"
#include "clock/clock_text.h"
#include "clock/settings_store.h"
#include "clock/time_source.h"

#include <QDir>
#include <QScopedValueRollback>

#include <utility>

namespace tidewisp {

namespace {
const QString missedText = QStringLiteral("設定時間が過ぎました。");
const QString missedCaption = QStringLiteral("アラーム設定");
const QString passedChoiceText = QStringLiteral("設定した時間は過ぎています。設定し直してください。");
const QString emptyTimeText = QStringLiteral("時刻を選択してください。");
const QString setAgainCaption = QStringLiteral("再設定してください。");

UserMessage saveFailedMessage(const QString& path, bool hadPrevious)
{
    QString text = QStringLiteral("設定を保存できませんでした。\r保存先: ") + QDir::toNativeSeparators(path);
    if (hadPrevious)
        text += QStringLiteral("\r前回保存した設定はそのまま残っています。");
    return {text, programTitle, MessageIcon::Exclamation};
}
} // namespace

ClockModel::ClockModel(const TimeSource& clock, const SettingsStore& store, QObject* parent)
    : QObject(parent), clock_(clock), store_(store), alarmTargetText_(makerName)
{
    qRegisterMetaType<UserMessage>();
}

ClockModel::~ClockModel() = default;

std::optional<QDateTime> ClockModel::alarmMoment() const
{
    return alarmMoment_;
}

void ClockModel::rememberAlarmMoment()
{
    alarmMoment_ = tidewisp::alarmMoment(settings_.alarmDate, alarmTimeText_);
    alarmEpochMs_ = alarmMoment_ ? epochMs(*alarmMoment_) : std::nullopt;
    alarmTargetLine_ = alarmTargetLine(settings_.alarmDate, alarmTimeText_);
}

bool ClockModel::alarmDueWithin(qint64 seconds) const
{
    if (alarmState_ != AlarmState::CountingDown)
        return false;
    if (!alarmMoment_)
        return false;
    return secondsUntil(countedFromMs_, alarmEpochMs_) <= seconds;
}

bool ClockModel::soundDueWithin(qint64 seconds) const
{
    if (alarmDueWithin(seconds))
        return true;
    if (!clockTicking_ || !settings_.chimeEnabled || !lastTickTime_.isValid())
        return false;
    // The chime sounds on every full and half hour.
    constexpr int halfHour = 30 * 60;
    const int intoHalfHour = lastTickTime_.minute() % 30 * 60 + lastTickTime_.second();
    return (halfHour - intoHalfHour) % halfHour <= seconds;
}

QString ClockModel::countdownText() const
{
    switch (alarmState_) {
    case AlarmState::None:
        return noAlarmText;
    case AlarmState::CountingDown:
        return remainingText(secondsLeft_);
    case AlarmState::Raised:
        return alertText;
    case AlarmState::Missed:
        return passedText;
    }
    return noAlarmText;
}

QString ClockModel::trayTipText() const
{
    if (!inTray_)
        return QString();
    switch (trayTip_) {
    case TrayTip::Date:
        return dateLine_;
    case TrayTip::TimeLeft:
        return reminderTip(countdownText());
    case TrayTip::AlarmPassed:
        return alarmPassedTip;
    }
    return QString();
}

// ---- Start ----

void ClockModel::load()
{
    settings_ = store_.load();
    alarmTimeText_ = settings_.alarmTimeText();
    rememberAlarmMoment();
    // The file keeps the step that comes next; stepping once from the one before paints the colour saved.
    settings_.colourIndex = colorIndexBeforeRestore(settings_.colourIndex);
    nextColour();
}

void ClockModel::start()
{
    const QDateTime now = clock_.now();
    if (settings_.clockMode == ClockMode::Clock) {
        clockTicking_ = true;
        tick(now);
        return;
    }
    showAlarmFace();
    // The same rule as the running countdown: an alarm whose second is only just gone still rings.
    if (evaluateCountdown(now, alarmMoment_).outcome == CountdownOutcome::Missed) {
        setAlarmState(AlarmState::Missed);
        timeText_ = passedText;
        emit timeChanged();
        emit messageRequested({missedText, programTitle});
        alarmWindowOpen_ = true;
        emit alarmRaised(true);
        return;
    }
    clockTicking_ = true;
    tick(now);
    startCountdown();
}

// ---- The tick ----

void ClockModel::tick(const QDateTime& now)
{
    {
        // Restored, not cleared: a box opened from a tick runs its own event loop, and the next second's tick
        // inside it ends before the one that opened it.
        const QScopedValueRollback inTick(ticking_, true);
        lastTickTime_ = now.time();
        if (clockTicking_) {
            const QString time = tidewisp::timeText(now.time());
            if (time != timeText_) {
                timeText_ = time;
                emit timeChanged();
                if (const QDate today = now.date(); today != lineDate_) {
                    lineDate_ = today;
                    const QString line = tidewisp::dateLine(today);
                    if (line != dateLine_) {
                        dateLine_ = line;
                        emit dateChanged();
                    }
                }
                if (settings_.chimeEnabled && isChimeTime(time))
                    emit soundRequested(settings_.chimeSound, SoundRole::Chime);
            }
        }
        if (alarmState_ == AlarmState::CountingDown) {
            countedFromMs_ = epochMs(now);
            runCountdown();
        }
        updateTrayTip();
    }
    emit tickFinished();
}

void ClockModel::runCountdown()
{
    const CountdownPass pass = alarmMoment_ ? evaluateCountdown(countedFromMs_, alarmEpochMs_) : CountdownPass{};
    switch (pass.outcome) {
    case CountdownOutcome::Raise:
        raiseAlarm();
        break;
    case CountdownOutcome::Missed:
        setAlarmState(AlarmState::Missed);
        settings_.clockMode = ClockMode::Clock;
        emit alarmMissed();
        emit messageRequested({missedText, missedCaption});
        break;
    case CountdownOutcome::Ahead: {
        // While counting down, the text names the seconds left and no two counts share a text: comparing the counts
        // spares formatting the text twice.
        const qint64 before = std::exchange(secondsLeft_, pass.secondsLeft);
        if (secondsLeft_ != before)
            emit countdownChanged();
        if (alarmTargetLine_ != alarmTargetText_) {
            alarmTargetText_ = alarmTargetLine_;
            emit alarmTargetChanged();
        }
        break;
    }
    }
}

void ClockModel::raiseAlarm()
{
    // A window still open from an earlier alarm is only given the new message; in the tray the tip then keeps
    // following the countdown until it sees the alarm raised.
    const bool windowWasOpen = alarmWindowOpen_;
    alarmWindowOpen_ = true;
    if (!windowWasOpen && inTray_)
        trayTip_ = TrayTip::Date;
    setAlarmState(AlarmState::Raised);
    emit alarmRaised(false);
    emit soundRequested(settings_.alarmSound, SoundRole::Alarm);
}

void ClockModel::startCountdown()
{
    secondsLeft_ = 0;
    // Before the state changes: those who hear of the change measure from this moment.
    countedFromMs_ = epochMs(clock_.now());
    setAlarmState(AlarmState::CountingDown);
    runCountdown();
}

void ClockModel::stopCountdown()
{
    if (alarmState_ != AlarmState::CountingDown)
        return;
    setAlarmState(AlarmState::None);
    // A tip left on a countdown that no longer runs would stand still.
    if (trayTip_ == TrayTip::TimeLeft)
        trayTip_ = TrayTip::Date;
}

void ClockModel::updateTrayTip()
{
    if (inTray_ && trayTip_ == TrayTip::TimeLeft && alarmState_ == AlarmState::Raised)
        trayTip_ = TrayTip::AlarmPassed;
    const QString tip = trayTipText();
    if (tip == lastTrayTip_)
        return;
    lastTrayTip_ = tip;
    emit trayTipChanged();
}

void ClockModel::setAlarmState(AlarmState state)
{
    if (state == alarmState_)
        return;
    const QString before = countdownText();
    alarmState_ = state;
    if (countdownText() != before)
        emit countdownChanged();
}

// ---- Faces and colours ----

void ClockModel::setFace(Face face)
{
    if (face == face_)
        return;
    face_ = face;
    emit faceChanged();
}

void ClockModel::showAlarmFace()
{
    // A finished alarm is not shown again: the alarm face starts over with "non alarm".
    if (alarmState_ == AlarmState::Raised || alarmState_ == AlarmState::Missed)
        setAlarmState(AlarmState::None);
    setFace(Face::Alarm);
}

void ClockModel::showClockFace()
{
    setFace(Face::Clock);
}

void ClockModel::nextColour()
{
    const auto step = colorStepFor(settings_.colourIndex);
    if (!step)
        return;
    colour_ = step->color;
    settings_.colourIndex = step->nextIndex;
    emit colourChanged();
}

void ClockModel::applyFonts(const FaceFont& clockFont, const FaceFont& countdownFont)
{
    settings_.clockFont = clockFont;
    settings_.countdownFont = countdownFont;
    emit fontsChanged();
}

// ---- The settings dialog's OK ----

AcceptOutcome ClockModel::acceptSettings(const AlarmChoice& choice)
{
    const bool alarmMode = choice.mode == ClockMode::Alarm;
    // A time with an empty part names no moment: refused before anything changes.
    if (alarmMode && (choice.hour.isEmpty() || choice.minute.isEmpty() || choice.second.isEmpty())) {
        emit messageRequested({emptyTimeText, setAgainCaption});
        return AcceptOutcome::Refused;
    }

    clockTicking_ = true;
    if (!alarmMode) {
        settings_.clockMode = ClockMode::Clock;
        // No alarm stays armed behind the clock face.
        stopCountdown();
        showClockFace();
    } else {
        settings_.clockMode = ClockMode::Alarm;
        settings_.alarmDate = dateText(choice.date);
        alarmTimeText_ = choice.hour + u':' + choice.minute + u':' + choice.second;
        rememberAlarmMoment();
        stopCountdown();
        showAlarmFace();
        if (alarmHasPassed(choice.date, alarmTimeText_, clock_.now())) {
            // The clock stays in alarm mode with the countdown stopped; nothing is saved until an OK is accepted.
            updateTrayTip();
            emit messageRequested({passedChoiceText, setAgainCaption});
            return AcceptOutcome::Refused;
        }
    }

    settings_.alarmHour = choice.hour;
    settings_.alarmMinute = choice.minute;
    settings_.alarmSecond = choice.second;
    settings_.alarmMessage = choice.message;
    settings_.alarmSound = choice.alarmSound;
    settings_.chimeEnabled = choice.chimeEnabled;
    settings_.chimeSound = choice.chimeSound;
    save();

    if (alarmMode) {
        if (inTray_)
            trayTip_ = TrayTip::TimeLeft;
        // Counted at once: the face must not show "non alarm" for the rest of the second.
        startCountdown();
    }
    tick(clock_.now());
    return AcceptOutcome::Accepted;
}

// ---- The end of an alarm ----

void ClockModel::acknowledgeAlarm()
{
    alarmWindowOpen_ = false;
    settings_.clockMode = ClockMode::Clock;
    // Even a countdown set while the window was open ends here.
    stopCountdown();
    if (alarmState_ != AlarmState::None)
        setAlarmState(AlarmState::None);
    clockTicking_ = true;
    setFace(Face::Clock);
    tick(clock_.now());
}

// ---- The tray ----

void ClockModel::enterTray()
{
    if (inTray_)
        return;
    inTray_ = true;
    trayTip_ = alarmState_ == AlarmState::CountingDown ? TrayTip::TimeLeft : TrayTip::Date;
    emit trayChanged();
    updateTrayTip();
}

void ClockModel::leaveTray()
{
    if (!inTray_)
        return;
    inTray_ = false;
    emit trayChanged();
    updateTrayTip();
}

// ---- Saving ----

bool ClockModel::save(bool quiet)
{
    return saveAt(placeProvider_ ? placeProvider_()
                                 : QPoint(settings_.leftTwips.value_or(0), settings_.topTwips.value_or(0)),
                  quiet);
}

bool ClockModel::saveAt(QPoint place, bool quiet)
{
    const SaveOutcome outcome = store_.save(settings_, place);
    if (outcome.saved) {
        settings_.leftTwips = place.x();
        settings_.topTwips = place.y();
    } else if (!quiet) {
        emit messageRequested(saveFailedMessage(store_.path(), outcome.hadPrevious));
    }
    return outcome.saved;
}

} // namespace tidewisp
