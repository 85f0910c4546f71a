#include "alarm/alarm_window.h"

#include "clock/clock_model.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace tidewisp {

AlarmWindow::AlarmWindow(ClockModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setWindowTitle(QStringLiteral("　設定日時になりました。"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Above ordinary windows, without taking the keyboard from what the user is typing into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(4290), px(1890));

    messageView_ = new QPlainTextEdit(this);
    messageView_->setObjectName(QStringLiteral("messageView_"));
    messageView_->setGeometry(twipsRect(60, 60, 4155, 1335));
    okButton_ = new QPushButton(QStringLiteral("O K"), this);
    okButton_->setObjectName(QStringLiteral("okButton_"));
    okButton_->setGeometry(twipsRect(1380, 1440, 1455, 375));
    connect(okButton_, &QPushButton::clicked, this, &QWidget::close);
}

void AlarmWindow::showMessage(const QString& message, bool missedWhileAway)
{
    messageView_->setPlainText(message);
    // Only ever switched one way: an alarm that rings while the window still reports a missed one only
    // changes the message, as the window is not opened afresh.
    if (missedWhileAway)
        setWindowTitle(QStringLiteral(" 設定した日時が過ぎました..."));
}

void AlarmWindow::centreOn(const QRect& area)
{
    move(area.center() - rect().center());
}

void AlarmWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    acknowledged_ = false;
}

void AlarmWindow::closeEvent(QCloseEvent* event)
{
    if (!acknowledged_) {
        acknowledged_ = true;
        model_.acknowledgeAlarm();
    }
    event->accept();
}

} // namespace tidewisp
