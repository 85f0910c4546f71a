#include "gate_page.h"

#include "password_check.h"
#include "support_site.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>

namespace wardpage {

namespace {

int px(int twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The grey box behind the notice.
class GreyBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        painter.setPen(QColor(0xa0, 0xa0, 0xa0));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Enter on the focused button confirms, as Space does.
class ConfirmButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// The page keeps its places in twips whatever the desktop's font; a text that would not fit its place gets
// a smaller font instead of being cut off.
void fitFontToPlace(QLabel* label)
{
    QFont font = label->font();
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    while (font.pixelSize() > 8) {
        const QRect needed = QFontMetrics(font).boundingRect(QRect(QPoint(0, 0), label->size()), flags, label->text());
        if (needed.width() <= label->width() && needed.height() <= label->height())
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    label->setFont(font);
}

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}

void showOkBox(QWidget* page, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Wardpage"), text, QMessageBox::Ok, page);
    // A box as narrow as "incorrect" would leave no room for its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(220, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.exec();
}

} // namespace

GatePage::GatePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GatePage"));
    setFixedSize(px(7590), px(7125));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont pageFont = font();
    pageFont.setPixelSize(12);
    setFont(pageFont);

    prompt_ = whiteLabel(QStringLiteral("Enter the password"), this);
    prompt_->setGeometry(twipsRect(720, 840, 1485, 180));

    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setGeometry(twipsRect(840, 1200, 1935, 270));

    confirmButton_ = new ConfirmButton(QStringLiteral("confirmation"), this);
    confirmButton_->setGeometry(twipsRect(2880, 1200, 1335, 255));

    noticeBox_ = new GreyBox(this);
    noticeBox_->setGeometry(twipsRect(600, 2040, 3735, 855));

    notice_ =
        whiteLabel(QStringLiteral("管理者用データ管理プログラムです。一般閲覧者は戻ってください。尚、当管理サイトへは"
                                  "パスワードが必要です。"),
                   this);
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_->setGeometry(twipsRect(840, 2160, 3210, 660));

    noteArea_ = new QPlainTextEdit(this);
    noteArea_->setReadOnly(true);
    noteArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noteArea_->setGeometry(twipsRect(360, 3120, 6735, 3375));

    prompt_->setObjectName(QStringLiteral("prompt_"));
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit_"));
    confirmButton_->setObjectName(QStringLiteral("confirmButton_"));
    noticeBox_->setObjectName(QStringLiteral("noticeBox_"));
    notice_->setObjectName(QStringLiteral("notice_"));
    noteArea_->setObjectName(QStringLiteral("noteArea_"));

    notice_->raise();
    fitFontToPlace(prompt_);
    fitFontToPlace(notice_);
    setTabOrder(passwordEdit_, confirmButton_);
    setTabOrder(confirmButton_, noteArea_);

    QObject::connect(confirmButton_, &QPushButton::clicked, this, &GatePage::confirm);

    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    showMessage = [this](const QString& text) { showOkBox(this, text); };
}

void GatePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A locked page has no box to focus; showing it again must not fail.
    if (!passwordEdit_->isHidden())
        passwordEdit_->setFocus();
}

void GatePage::confirm()
{
    // The boxes below wait in an event loop of their own, where a second press (an accessibility client's, a
    // queued key) would start a check inside this one.
    if (confirming_)
        return;
    // Hiding the controls keeps out only those who use the screen: an accessibility client still sees the hidden
    // box and button and can fill and press them, and a host can call this directly.
    if (isLocked())
        return;
    const QScopedValueRollback<bool> oneAtATime(confirming_, true);

    switch (checkGatePassword(passwordEdit_->text())) {
    case PasswordVerdict::Right:
        // The right password must lead somewhere: without a browser the visitor would see nothing happen.
        if (!openUrl(supportPageUrl()))
            showMessage(QStringLiteral("ブラウザーを起動できませんでした。\r") + supportPageUrl().toDisplayString());
        return;
    case PasswordVerdict::NotChecked:
        // Not the visitor's fault: counting it would lock out the administrator on a machine short of memory.
        showMessage(QStringLiteral("パスワードを確認できませんでした。しばらくしてからもう一度お試しください。"));
        passwordEdit_->setFocus();
        return;
    case PasswordVerdict::Wrong:
        break;
    }
    ++failureCount_;
    if (isLocked()) {
        showMessage(QStringLiteral("Sorry. Please leave from here."));
        for (QWidget* control : {static_cast<QWidget*>(passwordEdit_), static_cast<QWidget*>(confirmButton_)}) {
            control->setEnabled(false);
            control->hide();
        }
    }
    showMessage(QStringLiteral("incorrect"));
    if (!passwordEdit_->isHidden())
        passwordEdit_->setFocus();
}

} // namespace wardpage
