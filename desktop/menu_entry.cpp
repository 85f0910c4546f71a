/*
 * Implements the panel menu's two kinds of strip. MenuEntry paints itself flat in the colours
 * setLook gives it, reports every press as mouseDown before the check box handles it, and counts
 * its whole rectangle as clickable. MenuTitle reports pointer movement, and a left button released
 * inside it as clicked; it keeps its mouse events from reaching the menu window.
 */
#include "desktop/menu_entry.h"

#include "ui/face_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tidewisp {

namespace {
// The caption starts where a check box's text would start after its (here hidden) check square.
constexpr int captionIndent = 18;
} // namespace

MenuEntry::MenuEntry(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    // Tracking makes mouseMoved fire on plain hover, with no button held, so the menu can
    // highlight the entry under the pointer.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MenuEntry::setLook(const QColor& back, const QColor& fore)
{
    // The menu sets every entry's look on each pointer move, so unchanged colours must not cost a
    // repaint.
    if (back == back_ && fore == fore_)
        return;
    back_ = back;
    fore_ = fore;
    update();
}

void MenuEntry::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), back_);
    // For example, an entry 100 pixels wide draws its caption from x = 18 to x = 100.
    const QRect textRect = rect().adjusted(captionIndent, 0, 0, 0);
    painter.setPen(fore_);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame hugs the caption's drawn extent, widened by 2 pixels on each side,
        // rather than the whole strip.
        option.rect = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text()).adjusted(-2, 0, 2, 0);
        option.backgroundColor = back_;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void MenuEntry::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved();
    QCheckBox::mouseMoveEvent(event);
}

void MenuEntry::mousePressEvent(QMouseEvent* event)
{
    // A handler may close the menu on the press itself; then no click must form from this press.
    const QPointer<MenuEntry> self(this);
    // The signal goes out before the base handler, so a listener sees the press even when no click
    // will follow.
    emit mouseDown(FaceLabel::buttonCode(event->button()));
    // isVisible catches a menu that the handler closed without deleting it; accepting the event
    // keeps the press from going on to the parent.
    if (self && isVisible())
        QCheckBox::mousePressEvent(event);
    else
        event->accept();
}

bool MenuEntry::hitButton(const QPoint& position) const
{
    // Every point of the strip counts, the caption indent included, so a release anywhere on it
    // completes the click.
    return rect().contains(position);
}

MenuTitle::MenuTitle(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setMouseTracking(true);
}

void MenuTitle::mouseMoveEvent(QMouseEvent* event)
{
    // Accepted so the move stops here and does not also reach the menu window.
    event->accept();
    emit mouseMoved();
}

void MenuTitle::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from reaching the parent, so the matching release comes back to
    // this label.
    event->accept();
}

void MenuTitle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A press dragged off the title and released elsewhere, or made with another button, emits
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace tidewisp
