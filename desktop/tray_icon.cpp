#include "desktop/tray_icon.h"

#include "clock/clock_model.h"
#include "clock/clock_text.h"
#include "platform/platform.h"

namespace tidewisp {

namespace {
const QString iconFile = QStringLiteral("sss.ico");
const QString runningText = QStringLiteral("    Tidewisp running");
} // namespace

TrayIcon::TrayIcon(TrayIconBackend& backend, const ClockModel& model, const Platform& platform, QObject* parent)
    : QObject(parent), backend_(backend), model_(model), platform_(platform)
{
    backend_.onMouse = [this](int button) {
        if (button == ButtonLeft)
            emit leftClicked();
        else if (button == ButtonRight)
            emit rightClicked();
    };
    backend_.setMenuEntries(panelMenuCaptions());
    backend_.onMenuChoice = [this](int index) {
        const QList<PanelMenuEntry>& entries = panelMenuEntries();
        if (index >= 0 && index < entries.size())
            emit menuChosen(entries.at(index).choice);
    };
    connect(&model_, &ClockModel::trayChanged, this, &TrayIcon::followTray);
    connect(&model_, &ClockModel::trayTipChanged, this, &TrayIcon::followTip);
    // An icon made while the clock is already in the tray must not wait for the next change to appear.
    if (model_.inTray())
        followTray();
}

TrayIcon::~TrayIcon()
{
    // The backend outlives us; a press or a choice after this must not reach a deleted object.
    backend_.onMouse = nullptr;
    backend_.onMenuChoice = nullptr;
}

bool TrayIcon::isAvailable() const
{
    return backend_.isAvailable();
}

void TrayIcon::followTray()
{
    if (model_.inTray() == shown_)
        return;
    shown_ = model_.inTray();
    if (!shown_) {
        backend_.hide();
        tip_.clear();
        return;
    }
    backend_.show(platform_.dataFilePath(iconFile), runningText);
    setTip(programTitle);
    followTip();
}

void TrayIcon::followTip()
{
    // A tip is only given to an icon on show; the model clears its tip when the clock leaves the tray.
    const QString text = model_.trayTipText();
    if (shown_ && !text.isEmpty())
        setTip(text);
}

void TrayIcon::setTip(const QString& text)
{
    if (text == tip_)
        return;
    tip_ = text;
    backend_.setToolTip(text);
}

} // namespace tidewisp
