/*
 * Builds the About form as a FormBase driven by a Forms collection, with the same layout and
 * colours as AboutWindow but with its controls kept in public members. The constructor builds the
 * menu and the client; Form_Load, run on each load, sizes the form and centres it on the primary
 * screen. The site and mail buttons open their addresses through the platform, then unload form2
 * and this form; OK only unloads this form.
 */
#include "desktop/form4.h"

#include "clock/clock_text.h"
#include "clock/forms.h"
#include "clock/twips.h"
#include "desktop/help_launcher.h"
#include "desktop/support_addresses.h"
#include "dialogs/form2.h"
#include "platform/platform.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tidewisp
{

namespace
{
// Both the client's fill and the support box's border and text colour.
const QColor grey(0x80, 0x80, 0x80);

// An invalid back colour leaves the fill off so the parent shows through; the text colour is
// always set.
void setColors(QWidget* widget, const QColor& back, const QColor& text)
{
    QPalette palette = widget->palette();
    if (back.isValid()) {
        palette.setColor(QPalette::Window, back);
        widget->setAutoFillBackground(true);
    }
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

QFont heavyFont(double pointSize)
{
    QFont font(QStringLiteral("Arial Black"));
    font.setPointSizeF(pointSize);
    // Where Arial Black itself is missing, its stand-in must still look heavy.
    font.setWeight(QFont::Black);
    return font;
}

QLabel* placedLabel(const QString& text, QWidget* parent, QRect rect)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

// A label whose text needs more room than its place grows to the right and down, so that a substitute
// font never cuts a caption off.
void fitLabel(QLabel* label)
{
    // Never shrinks: a 100x12 label with a 110x15 hint becomes 110x15.
    const QSize wanted = label->sizeHint();
    const QRect rect = label->geometry();
    label->resize(std::max(rect.width(), wanted.width()), std::max(rect.height(), wanted.height()));
}

QFrame* rule(QWidget* parent, int topTwips)
{
    auto* line = new QFrame(parent);
    // Spans the client's whole 4635-twip width.
    line->setGeometry(twipsRect(0, topTwips, 4635, 15));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setLineWidth(1);
    return line;
}
} // namespace

Form4::Form4(Forms& forms) : forms_(forms)
{
    setWindowTitle(programTitle);
    // A dialog with a caption and a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form takes the layout's size hint: menu bar plus fixed client.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    menuBar = new QMenuBar(this);
    hlpm = menuBar->addMenu(QStringLiteral("ヘルプ"));
    hlp = hlpm->addAction(QStringLiteral("ヘルプドキュメント"));
    connect(hlp, &QAction::triggered, this, &Form4::hlp_Click);
    layout->setMenuBar(menuBar);

    auto* client = new QWidget(this);
    client->setFixedSize(px(4635), px(3270));
    setColors(client, grey, Qt::white);
    layout->addWidget(client);
    buildControls(client);
}

void Form4::buildControls(QWidget* client)
{
    // Drawn first so that it lies behind the support block.
    Shape1 = new QFrame(client);
    // From -420 to 4755 twips, wider than the 4635-twip client, so only the box's top and bottom
    // edges show.
    Shape1->setGeometry(twipsRect(-420, 1260, 5175, 1695));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    setColors(Shape1, Qt::white, grey);

    Line1 = rule(client, 480);
    Line2 = rule(client, 1080);

    Label1 = placedLabel(QStringLiteral(" Tidewisp "), client, twipsRect(0, 120, 2325, 405));
    setColors(Label1, grey, Qt::white);
    Label1->setFont(heavyFont(14.25));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Label2 = placedLabel(QStringLiteral("  Version  3 .12 .4000 .0000"), client, twipsRect(420, 720, 3645, 180));
    setColors(Label2, grey, Qt::white);

    Label3 = placedLabel(makerName, client, twipsRect(2040, 900, 2520, 270));
    // Without a fill the maker's name shows the grey client beneath it.
    setColors(Label3, QColor(), Qt::white);
    Label3->setFont(heavyFont(9.75));

    Label4 = placedLabel(QStringLiteral("サポートWebサイト"), client, twipsRect(120, 1560, 1410, 180));
    // Lies on the white support box with no fill of its own, hence black text.
    setColors(Label4, QColor(), Qt::black);
    Text1 = new QLineEdit(supportSiteAddress, client);
    Text1->setGeometry(twipsRect(180, 1740, 3675, 285));
    // Read-only: the buttons open the program's own addresses, not whatever the box shows.
    Text1->setReadOnly(true);
    Command2 = new QPushButton(QStringLiteral("表示"), client);
    Command2->setGeometry(twipsRect(3900, 1740, 615, 255));

    Label5 = placedLabel(QStringLiteral("サポートメールアドレス"), client, twipsRect(120, 2100, 1740, 180));
    setColors(Label5, QColor(), Qt::black);
    Text2 = new QLineEdit(supportMailAddress, client);
    Text2->setGeometry(twipsRect(180, 2280, 3675, 285));
    Text2->setReadOnly(true);
    Command3 = new QPushButton(QStringLiteral("送信"), client);
    Command3->setGeometry(twipsRect(3900, 2280, 615, 255));

    Command1 = new QPushButton(QStringLiteral("O K"), client);
    Command1->setGeometry(twipsRect(1740, 2880, 1095, 255));
    // Enter presses OK.
    Command1->setDefault(true);

    // Done after the heavy fonts are set, since size hints depend on them.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        fitLabel(label);

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
}

void Form4::Form_Load()
{
    // Sizing happens here, on each load, not in the constructor; unlike AboutWindow the size is
    // not frozen with setFixedSize.
    adjustSize();
    const QRect screen = forms_.platform.primaryScreenGeometry();
    // Moves the form's centre to the screen's: on a 1920x1080 screen at 0,0 a 320x240 form lands
    // at 800,420.
    move(screen.center() - rect().center());
}

void Form4::Command1_Click()
{
    unload();
}

void Form4::Command2_Click()
{
    forms_.platform.openUrl(supportPageUrl());
    // form2 is unloaded too, before this form.
    forms_.form2.unload();
    unload();
}

void Form4::Command3_Click()
{
    forms_.platform.openUrl(supportMailUrl());
    forms_.form2.unload();
    unload();
}

void Form4::hlp_Click()
{
    OpenHelpDocument(forms_.platform, *this);
}

} // namespace tidewisp
