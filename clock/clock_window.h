#pragma once

#include "clock/window_shape.h"

#include <QAbstractNativeEventFilter>
#include <QBasicTimer>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QWindow;

namespace tidewisp {

class ClockModel;
class DigitText;
class FaceLabel;
class Platform;
class CompositorWatch;
class PressCatcher;
struct FaceFont;

// The clock window: a borderless, always-on-top strip whose key-coloured background is cut out, so only its texts
// float on the desktop. It shows what the model says and tells it what the user did; other windows are app/'s.
class ClockWindow : public QWidget, private QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    ClockWindow(ClockModel& model, Platform& platform);
    ~ClockWindow() override;

    // Window position in twips, as the settings file stores it.
    QPoint placeTwips() const;
    // The same as last known, without asking the window system (which may be gone).
    QPoint lastKnownPlaceTwips() const;

    // The exit question; on Yes, quitRequested.
    void askToQuit();

    // Into the notification area and back: the app calls these so that the icon is there before the clock goes
    // and the clock is back before the icon goes.
    void hideToTray();
    void showFromTray();
    // Before the memory that setting the face up took is handed back: every digit the face may show is drawn once,
    // so that the font files are not read again for a digit not yet shown.
    void cacheFaceGlyphs();

    // The shape that lets the desktop show through; recomputed only after a visible change.
    void updateSeeThroughMask();

    // Pixels of exactly this colour are cut out of the window.
    static QColor keyColour();

signals:
    void settingsToggleRequested();
    void aboutToggleRequested();
    void calendarToggleRequested();
    void trayRequested();
    // The user confirmed the exit, or the window is being closed by the session: save and end.
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFace();
    void connectModel();
    void fitLabel(QLabel* label);
    // The span of panel x a label must keep within, for the labels of the alarm face that share a line.
    std::optional<std::pair<int, int>> roomFor(const QLabel* label) const;
    void squeezeFont(QLabel* label, int roomWidth);
    // A label of the face out of the window is fitted when its face comes into view.
    void markFitPending(QLabel* label);
    void fitPendingLabels();
    // Whether a rectangle of the face panel lies, at least in part, within the window.
    bool inView(const QRect& onPanel) const;
    void beginQuietReshape(QWindow& window);
    void endQuietReshape();
    void followFrame(quint32 frame);
    void setCaption(QLabel* label, const QString& text);
    void applyFont(QLabel* label, const FaceFont& font);
    void applyFonts();
    void applyColour();
    void showFace();
    void placeFromSettings();
    void onColourButton(int button);
    void onSettingsButton(int button);
    void onDragHandle(QWidget* handle, int button);
    void scheduleMaskUpdate();
    void scheduleMaskUpdate(const QRect& area, QWidget* changed = nullptr);
    void startDrag(QWidget* handle);
    void confirmPlace();
    // Presses anywhere on the draggable text of the face shown, between its strokes too.
    void updatePressCatcher();
    void updateInputShape(QWindow& window, qreal ratio);
    // A compositor has started or gone: see-through by alpha under one, the key colour cut out without.
    void followCompositor(bool running);

    ClockModel& model_;
    Platform& platform_;

    QWidget* facePanel_ = nullptr;
    DigitText* timeLabel_ = nullptr;
    FaceLabel* dateLabel_ = nullptr;
    QLabel* makerLabel_ = nullptr;
    FaceLabel* colourButton_ = nullptr;
    FaceLabel* settingsButton_ = nullptr;
    FaceLabel* exitButton_ = nullptr;
    QCheckBox* toAlarmFaceBox_ = nullptr;
    DigitText* countdownLabel_ = nullptr;
    QLabel* alarmTargetLabel_ = nullptr;
    FaceLabel* alarmFaceDateLabel_ = nullptr;
    FaceLabel* alarmFaceColourButton_ = nullptr;
    FaceLabel* alarmFaceSettingsButton_ = nullptr;
    FaceLabel* alarmFaceExitButton_ = nullptr;
    QCheckBox* toClockFaceBox_ = nullptr;

    std::unique_ptr<PressCatcher> pressCatcher_;
    std::unique_ptr<CompositorWatch> compositorWatch_;
    bool maskUpdatePending_ = false;
    bool composited_ = false;
    std::vector<QLabel*> fitPending_;
    bool shownOnce_ = false;
    bool paintedOnce_ = false;
    quint32 frame_ = 0; // the window manager's frame round the window, none while unmapped or without one
    bool reshapingQuietly_ = false;
    QBasicTimer quietReshapeLimit_;
    static constexpr int quietReshapeMs = 200;
    QRect exposedArea_;              // device pixels
    WindowShape cutOut_;             // device pixels; its size is none until the whole window has been scanned
    QRegion inputShape_;             // device pixels
    QRect maskDirty_;                // window coordinates
    QWidget* maskDirtyBy_ = nullptr; // the one widget whose change made all of maskDirty_, if one did
    QPoint manualDragOffset_;
    QPoint pressInWindow_;
    std::optional<QPoint> pressOnRoot_; // device pixels, as the server reported the press
    QPoint placeWhileHidden_;
    QWidget* manualDragHandle_ = nullptr;
};

} // namespace tidewisp
