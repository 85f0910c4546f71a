#pragma once

#include <QWidget>

class QProgressBar;

namespace tidewisp {

// The thin progress window that flashes up while the clock moves into the notification area.
class StartupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartupWindow(QWidget* parent = nullptr);

    void setProgress(int percent);

private:
    QProgressBar* progressBar_ = nullptr;
};

} // namespace tidewisp
