/*
 * Builds the About tool window and opens the support addresses from it. The constructor adds a
 * menu bar with a help entry, then a grey client area of fixed size, which buildClient fills with
 * placed labels, two read-only address boxes with buttons and an OK button. Only after that is the
 * window's size read and frozen and the window centred on the primary screen. The site and mail
 * buttons each open a fixed address, emit supportContacted and close the window; the help entry
 * opens the help document.
 */
#include "desktop/about_window.h"

#include "clock/clock_text.h"
#include "desktop/help_launcher.h"
#include "desktop/support_addresses.h"
#include "platform/platform.h"
#include "ui/face_fonts.h"
#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tidewisp {

namespace {
// Used both as the client's fill and as the support box's border and text colour.
const QColor grey(0x80, 0x80, 0x80);

// An invalid back colour leaves the fill alone and autofill off, so the widget shows whatever lies
// behind it; the text colour is always set.
void setColors(QWidget* widget, const QColor& back, const QColor& text)
{
    QPalette palette = widget->palette();
    if (back.isValid()) {
        palette.setColor(QPalette::Window, back);
        // A child widget paints its Window colour only with autofill on.
        widget->setAutoFillBackground(true);
    }
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

QFont heavyFont(double pointSize)
{
    QFont font = namedFont(QStringLiteral("Arial Black"));
    font.setPointSizeF(pointSize);
    // Where Arial Black itself is missing, its stand-in must still look heavy.
    font.setWeight(QFont::Black);
    return font;
}

// Widgets are placed by absolute geometry on the client, not by a layout.
QLabel* placedLabel(const QString& objectName, const QString& text, QWidget* parent, QRect rect)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setGeometry(rect);
    return label;
}

// A label whose text needs more room than its place grows to the right and down, so that a substitute
// font never cuts a caption off.
void fitLabel(QLabel* label)
{
    // Sizes only grow: a 100x12 label whose hint is 110x15 becomes 110x15, and a 120x20 one with
    // the same hint stays 120x20.
    const QSize wanted = label->sizeHint();
    const QRect rect = label->geometry();
    label->resize(std::max(rect.width(), wanted.width()), std::max(rect.height(), wanted.height()));
}

QFrame* rule(QWidget* parent, int topTwips)
{
    auto* line = new QFrame(parent);
    // The rule runs the client's full 4635-twip width.
    line->setGeometry(twipsRect(0, topTwips, 4635, 15));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setLineWidth(1);
    return line;
}

QPushButton* placedButton(const QString& objectName, const QString& text, QWidget* parent, QRect rect)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(rect);
    return button;
}

QLineEdit* addressEdit(const QString& objectName, const QString& address, QWidget* parent, QRect rect)
{
    auto* edit = new QLineEdit(address, parent);
    edit->setObjectName(objectName);
    edit->setGeometry(rect);
    edit->setReadOnly(true);
    return edit;
}
} // namespace

AboutWindow::AboutWindow(Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform)
{
    setWindowTitle(programTitle);
    // A small fixed tool window: a caption and a close box, nothing to maximise or minimise.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Children inherit this font unless they set their own, as the heavy labels do.
    QFont font = namedFont(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout holds the window at its size hint: the menu bar's height plus the client's fixed
    // size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu* helpMenu = menuBar->addMenu(QStringLiteral("ヘルプ"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* helpAction = helpMenu->addAction(QStringLiteral("ヘルプドキュメント"));
    helpAction->setObjectName(QStringLiteral("helpAction"));
    connect(helpAction, &QAction::triggered, this, &AboutWindow::openHelp);
    layout->setMenuBar(menuBar);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(px(4635), px(3270));
    setColors(client, grey, Qt::white);
    layout->addWidget(client);
    // buildClient runs after the client is in the layout, so the labels it fits sit on the
    // finished client.
    buildClient(client);

    adjustSize();
    // Freezing the size must follow adjustSize and the building of every child, or the locked size
    // would leave controls out.
    setFixedSize(size());
    const QRect screen = platform_.primaryScreenGeometry();
    // The window's centre goes to the screen's: on a 1920x1080 screen at 0,0 (centre 959,539) a
    // 320x240 window (centre 159,119) moves to 800,420.
    move(screen.center() - rect().center());
}

void AboutWindow::buildClient(QWidget* client)
{
    // Drawn first so that it lies behind the support block.
    auto* supportBox = new QFrame(client);
    // Starting at -420 and ending at 4755, the box overhangs the 4635-twip client on both sides,
    // so its left and right edges are cut off and only its top and bottom lines show.
    supportBox->setGeometry(twipsRect(-420, 1260, 5175, 1695));
    supportBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    setColors(supportBox, Qt::white, grey);

    rule(client, 480);
    rule(client, 1080);

    QLabel* product =
        placedLabel(QStringLiteral("productLabel"), QStringLiteral(" Tidewisp "), client, twipsRect(0, 120, 2325, 405));
    setColors(product, grey, Qt::white);
    product->setFont(heavyFont(14.25));
    product->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QLabel* version = placedLabel(QStringLiteral("versionLabel"), QStringLiteral("  Version  3 .12 .4000 .0000"),
                                  client, twipsRect(420, 720, 3645, 180));
    setColors(version, grey, Qt::white);

    QLabel* maker = placedLabel(QStringLiteral("makerLabel"), makerName, client, twipsRect(2040, 900, 2520, 270));
    // No fill: the maker's name lies straight on the grey client.
    setColors(maker, QColor(), Qt::white);
    maker->setFont(heavyFont(9.75));

    QLabel* siteCaption = placedLabel(QStringLiteral("siteCaption"), QStringLiteral("サポートWebサイト"), client,
                                      twipsRect(120, 1560, 1410, 180));
    // The caption has no fill of its own and lies on the support box's white, so its text is black
    // rather than white.
    setColors(siteCaption, QColor(), Qt::black);
    siteEdit_ = addressEdit(QStringLiteral("siteEdit_"), supportSiteAddress, client, twipsRect(180, 1740, 3675, 285));
    showSiteButton_ = placedButton(QStringLiteral("showSiteButton_"), QStringLiteral("表示"), client,
                                   twipsRect(3900, 1740, 615, 255));

    QLabel* mailCaption = placedLabel(QStringLiteral("mailCaption"), QStringLiteral("サポートメールアドレス"), client,
                                      twipsRect(120, 2100, 1740, 180));
    setColors(mailCaption, QColor(), Qt::black);
    mailEdit_ = addressEdit(QStringLiteral("mailEdit_"), supportMailAddress, client, twipsRect(180, 2280, 3675, 285));
    sendMailButton_ = placedButton(QStringLiteral("sendMailButton_"), QStringLiteral("送信"), client,
                                   twipsRect(3900, 2280, 615, 255));

    okButton_ =
        placedButton(QStringLiteral("okButton_"), QStringLiteral("O K"), client, twipsRect(1740, 2880, 1095, 255));
    // As the default button, OK is the one Enter presses.
    okButton_->setDefault(true);

    // Fitting comes after every font is set, since a label's size hint depends on its font.
    for (QLabel* label : {product, version, maker, siteCaption, mailCaption})
        fitLabel(label);

    connect(okButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(showSiteButton_, &QPushButton::clicked, this, &AboutWindow::showSite);
    connect(sendMailButton_, &QPushButton::clicked, this, &AboutWindow::sendMail);
}

// The buttons open the addresses the program knows, not whatever the boxes may show.
void AboutWindow::showSite()
{
    openOrSay(platform_, supportPageUrl());
    // The signal goes out while the window still exists, before close.
    emit supportContacted();
    close();
}

void AboutWindow::sendMail()
{
    openOrSay(platform_, supportMailUrl());
    emit supportContacted();
    close();
}

void AboutWindow::openHelp()
{
    openHelpDocument(platform_, *this);
}

} // namespace tidewisp
