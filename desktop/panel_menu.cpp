#include "desktop/panel_menu.h"

#include "clock/clock_text.h"
#include "desktop/help_launcher.h"
#include "desktop/menu_entry.h"
#include "desktop/panel_menu_placement.h"
#include "platform/platform.h"
#include "ui/face_fonts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QScopedValueRollback>
#include <QTimer>

namespace tidewisp {

namespace {
const QColor highlightBack(0x80, 0x80, 0x80);
const QColor highlightFore(0xFF, 0xFF, 0xFF);
const QColor normalFore(0, 0, 0);

QColor normalBack()
{
    return QApplication::palette().color(QPalette::Button);
}

QString entryObjectName(PanelChoice choice)
{
    switch (choice) {
    case PanelChoice::ShowClock:
        return QStringLiteral("showClockEntry_");
    case PanelChoice::Settings:
        return QStringLiteral("settingsEntry_");
    case PanelChoice::About:
        return QStringLiteral("aboutEntry_");
    case PanelChoice::Help:
        return QStringLiteral("helpEntry_");
    case PanelChoice::Quit:
        return QStringLiteral("quitEntry_");
    }
    return {};
}
} // namespace

PanelMenu::PanelMenu(Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform)
{
    setWindowTitle(programTitle);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(px(panelMenuWidthTwips), px(panelMenuHeightTwips));
    QFont font = namedFont(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9);
    setFont(font);

    // The box lies behind everything else and only shows in the gaps between the entries.
    auto* frame = new QFrame(this);
    frame->setGeometry(twipsRect(60, 0, 1935, 2115));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);

    titleStrip_ = new MenuTitle(programTitle, this);
    titleStrip_->setObjectName(QStringLiteral("titleStrip_"));
    titleStrip_->setGeometry(twipsRect(0, 0, 2055, 195));
    titleStrip_->setAlignment(Qt::AlignCenter);
    titleStrip_->setAutoFillBackground(true);
    QPalette titlePalette = titleStrip_->palette();
    titlePalette.setColor(QPalette::Window, highlightBack);
    titlePalette.setColor(QPalette::WindowText, highlightFore);
    titleStrip_->setPalette(titlePalette);

    // Entries follow one another every 360 twips below the title.
    constexpr int firstEntryTopTwips = 240;
    constexpr int entryStepTwips = 360;
    int topTwips = firstEntryTopTwips;
    for (const PanelMenuEntry& entry : panelMenuEntries()) {
        entries_ << addEntry(entry, topTwips);
        topTwips += entryStepTwips;
    }

    connect(titleStrip_, &MenuTitle::mouseMoved, this, [this] { highlight(nullptr); });
    connect(titleStrip_, &MenuTitle::clicked, this, &PanelMenu::closeFromTitle);

    const QRect screen = platform_.primaryScreenGeometry();
    const QPoint twips = panelMenuTopLeftTwips(screen.width() * twipsPerPixel, screen.height() * twipsPerPixel);
    move(screen.topLeft() + QPoint(px(twips.x()), px(twips.y())));

    autoCloseTimer_ = new QTimer(this);
    autoCloseTimer_->setObjectName(QStringLiteral("autoCloseTimer_"));
    autoCloseTimer_->setSingleShot(true);
    connect(autoCloseTimer_, &QTimer::timeout, this, &PanelMenu::closeUnlessAsking);
    autoCloseTimer_->start(autoCloseMs);
}

MenuEntry* PanelMenu::addEntry(const PanelMenuEntry& entry, int topTwips)
{
    // Entries start left of the window and run past its right edge, so each fills the whole width; neighbours
    // overlap by one pixel.
    auto* widget = new MenuEntry(entry.caption, this);
    widget->setObjectName(entryObjectName(entry.choice));
    widget->setGeometry(twipsRect(-120, topTwips, 2235, 375));
    widget->setLook(normalBack(), normalFore);
    connect(widget, &MenuEntry::mouseMoved, this, [this, widget] { highlight(widget); });
    const PanelChoice choice = entry.choice;
    if (choice == PanelChoice::Quit) {
        // 閉じる asks on the press, before a click can form; a click reaches it only from the keyboard.
        quitEntry_ = widget;
        connect(widget, &MenuEntry::mouseDown, this, &PanelMenu::askToQuit);
        connect(widget, &MenuEntry::clicked, this, &PanelMenu::closeWithoutAsking);
    } else {
        connect(widget, &MenuEntry::clicked, this, [this, choice] { choose(choice); });
    }
    return widget;
}

void PanelMenu::highlight(const MenuEntry* entry)
{
    for (MenuEntry* other : std::as_const(entries_)) {
        if (other == entry)
            other->setLook(highlightBack, highlightFore);
        else
            other->setLook(normalBack(), normalFore);
    }
}

void PanelMenu::choose(PanelChoice choice)
{
    if (choice == PanelChoice::Help) {
        openHelp();
        return;
    }
    emit chosen(choice);
    close();
}

void PanelMenu::openHelp()
{
    // The launcher closes the menu itself once its box, if any, is answered.
    const QScopedValueRollback<bool> asking(askingUser_, true);
    openHelpDocument(platform_, *this);
}

void PanelMenu::askToQuit()
{
    {
        const QScopedValueRollback<bool> asking(askingUser_, true);
        emit chosen(PanelChoice::Quit);
    }
    // Answered No: only the menu goes. Answered Yes: the program ends once control is back in the event loop.
    close();
}

void PanelMenu::closeWithoutAsking()
{
    if (!isVisible())
        return;
    quitEntry_->setChecked(false);
    close();
}

void PanelMenu::closeFromTitle()
{
    autoCloseTimer_->stop();
    closeUnlessAsking();
}

void PanelMenu::closeUnlessAsking()
{
    // The handler that asked will close the menu itself once the answer is in.
    if (askingUser_)
        return;
    close();
}

void PanelMenu::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        closeUnlessAsking();
}

void PanelMenu::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        closeUnlessAsking();
}

} // namespace tidewisp
