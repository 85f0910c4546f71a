#include "clock/startup_window.h"

#include "ui/twips.h"

#include <QProgressBar>

namespace tidewisp {

StartupWindow::StartupWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupWindow"));
    setWindowTitle(QStringLiteral("バックグラウンド化処理中...　しばらくお待ちください。"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(4905), px(315));
}

void StartupWindow::setProgress(int percent)
{
    percent_ = percent;
    if (progressBar_)
        progressBar_->setValue(percent);
}

void StartupWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (progressBar_)
        return;
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar_"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(percent_);
    progressBar_->setGeometry(rect());
    progressBar_->setTextVisible(false);
    // The window is already on its way to the screen: a child made now is shown by hand.
    progressBar_->show();
}

} // namespace tidewisp
