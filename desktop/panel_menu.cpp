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

    showClockEntry_ = addEntry(QStringLiteral("showClockEntry_"), QStringLiteral("パネル表示"), 240);
    settingsEntry_ = addEntry(QStringLiteral("settingsEntry_"), QStringLiteral("詳細設定"), 600);
    aboutEntry_ = addEntry(QStringLiteral("aboutEntry_"), QStringLiteral("アプリ情報"), 960);
    helpEntry_ = addEntry(QStringLiteral("helpEntry_"), QStringLiteral("ヘルプドキュメント"), 1320);
    quitEntry_ = addEntry(QStringLiteral("quitEntry_"), QStringLiteral("閉じる"), 1680);

    connect(titleStrip_, &MenuTitle::mouseMoved, this, [this] { highlight(nullptr); });
    connect(titleStrip_, &MenuTitle::clicked, this, &PanelMenu::closeFromTitle);
    connect(showClockEntry_, &MenuEntry::clicked, this, &PanelMenu::showClock);
    connect(settingsEntry_, &MenuEntry::clicked, this, &PanelMenu::openSettings);
    connect(aboutEntry_, &MenuEntry::clicked, this, &PanelMenu::openAbout);
    connect(helpEntry_, &MenuEntry::clicked, this, &PanelMenu::openHelp);
    // 閉じる asks on the press, before a click can form; a click reaches it only from the keyboard.
    connect(quitEntry_, &MenuEntry::mouseDown, this, &PanelMenu::askToQuit);
    connect(quitEntry_, &MenuEntry::clicked, this, &PanelMenu::closeWithoutAsking);

    const QRect screen = platform_.primaryScreenGeometry();
    const QPoint twips = panelMenuTopLeftTwips(screen.width() * twipsPerPixel, screen.height() * twipsPerPixel);
    move(screen.topLeft() + QPoint(px(twips.x()), px(twips.y())));

    autoCloseTimer_ = new QTimer(this);
    autoCloseTimer_->setObjectName(QStringLiteral("autoCloseTimer_"));
    autoCloseTimer_->setSingleShot(true);
    connect(autoCloseTimer_, &QTimer::timeout, this, &PanelMenu::closeUnlessAsking);
    autoCloseTimer_->start(autoCloseMs);
}

MenuEntry* PanelMenu::addEntry(const QString& objectName, const QString& caption, int topTwips)
{
    // Entries start left of the window and run past its right edge, so each fills the whole width; neighbours
    // overlap by one pixel.
    auto* entry = new MenuEntry(caption, this);
    entry->setObjectName(objectName);
    entry->setGeometry(twipsRect(-120, topTwips, 2235, 375));
    entry->setLook(normalBack(), normalFore);
    connect(entry, &MenuEntry::mouseMoved, this, [this, entry] { highlight(entry); });
    return entry;
}

QList<MenuEntry*> PanelMenu::entries() const
{
    return {showClockEntry_, settingsEntry_, aboutEntry_, helpEntry_, quitEntry_};
}

void PanelMenu::highlight(const MenuEntry* entry)
{
    for (MenuEntry* other : entries()) {
        if (other == entry)
            other->setLook(highlightBack, highlightFore);
        else
            other->setLook(normalBack(), normalFore);
    }
}

void PanelMenu::showClock()
{
    emit showClockChosen();
    close();
}

void PanelMenu::openSettings()
{
    emit settingsChosen();
    close();
}

void PanelMenu::openAbout()
{
    emit aboutChosen();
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
        emit quitChosen();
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
