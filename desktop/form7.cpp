/*
 * Shows a frameless, always-on-top panel menu: a title label over five entries, one of them
 * highlighted while the mouse moves over it. Each entry's handler acts, then unloads the menu. The
 * menu also closes on a title click, on its timer, on losing activation or on losing focus other
 * than to a popup; those four go through closeMenu, which does nothing while askingUser_ is set,
 * so a handler that opens something else keeps the menu until its call returns and then unloads it
 * itself. Form_Load places the menu from the screen size and arms the timer.
 */
#include "desktop/form7.h"

#include "clock/clock_text.h"
#include "clock/form1.h"
#include "clock/forms.h"
#include "clock/twips.h"
#include "desktop/form4.h"
#include "desktop/help_launcher.h"
#include "desktop/menu_entry.h"
#include "desktop/panel_menu_placement.h"
#include "dialogs/form2.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>

namespace tidewisp
{

namespace
{
const QColor highlightBack(0x80, 0x80, 0x80);
const QColor highlightFore(0xFF, 0xFF, 0xFF);
const QColor normalFore(0, 0, 0);

// Read from the application palette on every call, so it follows a palette change.
QColor normalBack()
{
    return QApplication::palette().color(QPalette::Button);
}

// Sets a flag for the life of a scope.
class FlagScope
{
public:
    // The destructor sets the flag to false, not back to its earlier value.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};
} // namespace

Form7::Form7(Forms& forms) : forms_(forms)
{
    setWindowTitle(programTitle);
    // No frame, kept above other windows.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(px(panelMenuWidthTwips), px(panelMenuHeightTwips));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9);
    setFont(font);

    // The box lies behind everything else and only shows in the gaps between the entries.
    Shape1 = new QFrame(this);
    Shape1->setGeometry(twipsRect(60, 0, 1935, 2115));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Presses on the box pass through to the menu window beneath it.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1 = new MenuTitle(programTitle, this);
    Label1->setGeometry(twipsRect(0, 0, 2055, 195));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette titlePalette = Label1->palette();
    titlePalette.setColor(QPalette::Window, highlightBack);
    titlePalette.setColor(QPalette::WindowText, highlightFore);
    Label1->setPalette(titlePalette);

    // Tops step by 360 twips while each entry is 375 high, so each overlaps the next by 15 twips:
    // the first ends at 615, the second starts at 600.
    Check1 = addEntry(QStringLiteral("パネル表示"), 240);
    Check2 = addEntry(QStringLiteral("詳細設定"), 600);
    Check3 = addEntry(QStringLiteral("アプリ情報"), 960);
    Check4 = addEntry(QStringLiteral("ヘルプドキュメント"), 1320);
    Check5 = addEntry(QStringLiteral("閉じる"), 1680);

    // Moving over the title clears every highlight.
    connect(Label1, &MenuTitle::mouseMoved, this, &Form7::Label1_MouseMove);
    connect(Label1, &MenuTitle::clicked, this, &Form7::Label1_Click);
    connect(Check1, &MenuEntry::clicked, this, &Form7::Check1_Click);
    connect(Check2, &MenuEntry::clicked, this, &Form7::Check2_Click);
    connect(Check3, &MenuEntry::clicked, this, &Form7::Check3_Click);
    connect(Check4, &MenuEntry::clicked, this, &Form7::Check4_Click);
    // The last entry acts on the press, not on the click.
    connect(Check5, &MenuEntry::mouseDown, this, &Form7::Check5_MouseDown);
    connect(Check5, &MenuEntry::clicked, this, &Form7::Check5_Click);
    connect(&Timer1, &IntervalTimer::timeout, this, &Form7::Timer1_Timer);
}

MenuEntry* Form7::addEntry(const QString& caption, int topTwips)
{
    // Entries start left of the window and run past its right edge, so each fills the whole width; neighbours
    // overlap by one pixel.
    auto* entry = new MenuEntry(caption, this);
    // Runs from -120 to 2115 twips.
    entry->setGeometry(twipsRect(-120, topTwips, 2235, 375));
    entry->setLook(normalBack(), normalFore);
    connect(entry, &MenuEntry::mouseMoved, this, [this, entry] { highlight(entry); });
    return entry;
}

void Form7::Form_Load()
{
    const QRect screen = forms_.platform.primaryScreenGeometry();
    const QPoint twips = panelMenuTopLeftTwips(screen.width() * twipsPerPixel, screen.height() * twipsPerPixel);
    move(screen.topLeft() + QPoint(px(twips.x()), px(twips.y())));
    // The auto-close interval is set anew on each load.
    Timer1.setInterval(autoCloseMs);
}

void Form7::highlight(MenuEntry* entry)
{
    // Exactly the given entry is highlighted; nullptr leaves every entry normal.
    for (MenuEntry* other : entries()) {
        if (other == entry)
            other->setLook(highlightBack, highlightFore);
        else
            other->setLook(normalBack(), normalFore);
    }
}

void Form7::Label1_MouseMove()
{
    highlight(nullptr);
}

void Form7::Check1_Click()
{
    forms_.form1().restoreFromTray();
    unload();
}

void Form7::Check2_Click()
{
    forms_.form2.show();
    unload();
}

void Form7::Check3_Click()
{
    forms_.form4.show();
    unload();
}

void Form7::Check4_Click()
{
    {
        // While the help opens, any deactivation or focus loss it causes reaches closeMenu and is
        // ignored; the menu unloads after.
        const FlagScope asking(askingUser_);
        OpenHelpDocument(forms_.platform, *this);
    }
    unload();
}

void Form7::Check5_MouseDown(int /*button*/)
{
    {
        const FlagScope asking(askingUser_);
        // Same guard around form1's Label6_Click.
        forms_.form1().Label6_Click();
    }
    unload();
}

void Form7::Check5_Click()
{
    // When the press's handler has already left the menu hidden, the click that follows does
    // nothing.
    if (!isVisible())
        return;
    Check5->setChecked(false);
    unload();
}

void Form7::Label1_Click()
{
    Timer1.setInterval(0);
    closeMenu();
}

void Form7::Timer1_Timer()
{
    Timer1.setInterval(0);
    closeMenu();
}

void Form7::Form_Deactivate()
{
    closeMenu();
}

void Form7::Form_LostFocus()
{
    closeMenu();
}

void Form7::closeMenu()
{
    // The handler that asked will close the menu itself once the answer is in.
    if (askingUser_)
        return;
    unload();
}

void Form7::changeEvent(QEvent* event)
{
    FormBase::changeEvent(event);
    // Only losing activation while visible counts, not activation changes of a hidden menu.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        Form_Deactivate();
}

void Form7::focusOutEvent(QFocusEvent* event)
{
    FormBase::focusOutEvent(event);
    // Focus moving to a popup keeps the menu open.
    if (event->reason() != Qt::PopupFocusReason)
        Form_LostFocus();
}

} // namespace tidewisp
