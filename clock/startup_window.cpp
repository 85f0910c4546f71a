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

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar_"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setGeometry(rect());
    progressBar_->setTextVisible(false);
}

void StartupWindow::setProgress(int percent)
{
    progressBar_->setValue(percent);
}

} // namespace tidewisp
