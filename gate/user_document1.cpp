/*
 * Builds the gate page as a fixed black widget whose children sit at places given in twips, and
 * checks the typed password when the button is clicked. The constructor lays out the two labels,
 * the grey box, the password box, the button and a read-only text area. It then fills openUrl and
 * showMessage with defaults that reach the desktop, which tests may replace. Command1_Click either
 * opens the support page or counts a failure, and from the third failure on it hides the password
 * box and the button.
 */
#include "user_document1.h"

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

#include <cmath>

namespace wardpage {

namespace {

// Converts twips to pixels at 15 twips a pixel, rounded to the nearest: px(7590) is 506 and
// px(2880) is 192.
int px(int twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The grey box behind the notice.
class ShapeBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The outline is drawn one pixel inside on the right and bottom, because a one-pixel pen
    // around the full rect would fall past the widget's last column and row.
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
    // Any other key keeps QPushButton's own handling, Space included.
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
    // The font shrinks one pixel at a time and never goes below 8. A font set in points has
    // pixelSize -1, so it is left as it is. Example: Label2 is px(660) = 44 pixels tall, and text
    // too tall at 12 tries 11, then 10, and so on until it fits.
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

UserDocument1::UserDocument1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UserDocument1"));
    // The page is 506 by 475 pixels, which is 7590 and 7125 twips divided by 15.
    setFixedSize(px(7590), px(7125));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont pageFont = font();
    pageFont.setPixelSize(12);
    // The font is set before any child is made, so the labels start from 12 pixels when
    // fitFontToPlace measures them.
    setFont(pageFont);

    Label1 = whiteLabel(QStringLiteral("Enter the password"), this);
    Label1->setGeometry(twipsRect(720, 840, 1485, 180));

    Text1 = new QLineEdit(this);
    Text1->setGeometry(twipsRect(840, 1200, 1935, 270));

    Command1 = new ConfirmButton(QStringLiteral("confirmation"), this);
    Command1->setGeometry(twipsRect(2880, 1200, 1335, 255));

    Shape1 = new ShapeBox(this);
    Shape1->setGeometry(twipsRect(600, 2040, 3735, 855));

    Label2 =
        whiteLabel(QStringLiteral("管理者用データ管理プログラムです。一般閲覧者は戻ってください。尚、当管理サイトへは"
                                  "パスワードが必要です。"),
                   this);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(twipsRect(840, 2160, 3210, 660));

    Text2 = new QPlainTextEdit(this);
    Text2->setReadOnly(true);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setGeometry(twipsRect(360, 3120, 6735, 3375));

    Label1->setObjectName(QStringLiteral("Label1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2->setObjectName(QStringLiteral("Text2"));

    // Keeps the notice above the grey box that lies under the same place.
    Label2->raise();
    fitFontToPlace(Label1);
    fitFontToPlace(Label2);
    // Tab moves from the password box to the button and then to the text area, whatever order the
    // widgets were made in.
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Text2);

    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    showMessage = [this](const QString& text) { showOkBox(this, text); };
}

void UserDocument1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A locked page has no box to focus; showing it again must not fail.
    if (!Text1->isHidden())
        Text1->setFocus();
}

void UserDocument1::Command1_Click()
{
    if (isGatePassword(Text1->text())) {
        openUrl(supportPageUrl());
        return;
    }
    ++failureCount_;
    // failureCount_ only grows. Once the box and the button are hidden, a click can no longer come
    // from the page itself.
    if (failureCount_ >= 3) {
        showMessage(QStringLiteral("Sorry. Please leave from here."));
        Text1->hide();
        Command1->hide();
    }
    showMessage(QStringLiteral("incorrect"));
    // After the third failure the box is hidden, so focus is left where it is.
    if (!Text1->isHidden())
        Text1->setFocus();
}

} // namespace wardpage
