#pragma once

#include <QWidget>

class QProgressBar;

namespace tidewisp {

// The thin progress window that flashes up while the clock moves into the notification area. Its bar is made when
// the window first shows: a clock that never goes to the tray never builds it.
class StartupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartupWindow(QWidget* parent = nullptr);

    void setProgress(int percent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* progressBar_ = nullptr;
    int percent_ = 0;
};

} // namespace tidewisp
