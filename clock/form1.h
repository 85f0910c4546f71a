#pragma once

#include "clock/interval_timer.h"
#include "clock/settings_record.h"
#include "desktop/zicontray.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;

namespace tidewisp {

class FaceLabel;
class Forms;
class Platform;

// The clock window: a borderless, always-on-top strip whose key-coloured background is cut out, so only
// its texts float on the desktop. Owns the settings record and the four timers for the whole run.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(Forms& forms);
    ~Form1() override;

private:
    Forms& forms_;
    Platform& platform_;
    SecondBoundary boundary_;

public:
    SettingsRecord record;

    IntervalTimer Timer1; // clock tick and chime
    IntervalTimer Timer2; // alarm countdown; running means an alarm is pending
    IntervalTimer Timer3; // tray tip with the time left
    IntervalTimer Timer4; // tray tip with the date

    ZIconTray ZIconTray1;

    QWidget* Picture1 = nullptr;
    FaceLabel* Label1 = nullptr;  // time
    FaceLabel* Label2 = nullptr;  // date line, alarm face
    FaceLabel* Label3 = nullptr;  // red button, standard face
    FaceLabel* Label4 = nullptr;  // date line, standard face
    QLabel* Label5 = nullptr;     // maker's name
    FaceLabel* Label6 = nullptr;  // exit, standard face
    FaceLabel* Label7 = nullptr;  // grey button, standard face
    FaceLabel* Label8 = nullptr;  // time left
    FaceLabel* Label10 = nullptr; // grey button, alarm face
    FaceLabel* Label11 = nullptr; // exit, alarm face
    QLabel* Label12 = nullptr;    // maker's name, later the alarm target
    FaceLabel* Label13 = nullptr; // red button, alarm face
    QCheckBox* Check1 = nullptr;  // to the alarm face
    QCheckBox* Check2 = nullptr;  // to the standard face

    // The load step; false when another instance runs and this one must end.
    bool Form_Load();

    void savepro();
    void loadpro();
    void Label6_Click();
    void Check1_Click();
    void Check2_Click();

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();

    void Label3_MouseDown(int button);
    void Label13_MouseDown(int button);
    void Label7_MouseDown(int button);
    void Label10_MouseDown(int button);
    void Label1_MouseDown(int button);
    void Label8_MouseDown(int button);
    void Label2_Click();
    void Label4_Click();
    void Label11_Click();
    void ZIconTray1_IconMouse(int button);

    // Into the notification area and back.
    void runInBackground();
    void restoreFromTray();
    bool isInBackground() const { return Timer3.isRunning() || Timer4.isRunning(); }

    // The texts of the labels, as a user reads them.
    void setCaption(QLabel* label, const QString& text);
    // Font name, size text and style word onto a label, as the settings record holds them.
    void applyFont(QLabel* label, const QString& name, const QString& sizeText, const QString& styleWord);
    void setClockFontCentred();

    // Window position in twips, as the settings file stores it.
    QPoint positionTwips() const;

    // The shape that lets the desktop show through; recomputed only after a visible change.
    void updateSeeThroughMask();

    // Pixels of exactly this colour are cut out of the window.
    static QColor keyColor() { return QColor(0, 0, 0x40); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFace();
    void fitLabel(QLabel* label);
    void fitPendingLabels();
    void restoreColor(const QString& savedLine);
    void nextColor();
    void startClockMode();
    void placeFromSettings(std::optional<int> topTwips, std::optional<int> leftTwips);
    void scheduleMaskUpdate();
    void scheduleMaskUpdate(const QRegion& area);
    void startDrag(QWidget* handle);
    void confirmPlace();
    void raiseAlarm();
    void reportRaiseFailure();
    void endAfterSave();

    bool maskUpdatePending_ = false;
    QRegion maskDirty_; // window coordinates
    bool loaded_ = false;
    bool ending_ = false;
    bool countdownBusy_ = false;
    QPoint manualDragOffset_;
    QPoint placeWhileHidden_;
    QWidget* manualDragHandle_ = nullptr;
};

} // namespace tidewisp
