#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace tidewisp::test {

// Every text a window shows of its own, one "kind: text" entry each, sorted: its caption, the captions of its
// labels, buttons, boxes and menus, and every tip. What the user types into or picks from (boxes, lists) is not
// among them, nor what the widgets of Qt's calendar draw.
inline QStringList visibleTexts(const QWidget& window)
{
    QStringList texts{QStringLiteral("caption: ") + window.windowTitle()};
    const auto tipOf = [&texts](const QWidget* widget) {
        if (!widget->toolTip().isEmpty())
            texts << QStringLiteral("tip: ") + widget->toolTip();
    };
    tipOf(&window);
    // Qt's calendar draws its own month and year names and navigation.
    const auto insideCalendar = [&window](const QWidget* widget) {
        for (const QWidget* up = widget; up && up != &window; up = up->parentWidget()) {
            if (up->inherits("QCalendarWidget"))
                return true;
        }
        return false;
    };
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (insideCalendar(widget) || widget->isWindow())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
            texts << QStringLiteral("label: ") + label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
            texts << QStringLiteral("button: ") + button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << QStringLiteral("group: ") + group->title();
        tipOf(widget);
    }
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        if (insideCalendar(menu))
            continue;
        texts << QStringLiteral("menu: ") + menu->title();
        for (const QAction* action : menu->actions())
            texts << QStringLiteral("menu entry: ") + action->text();
    }
    texts.sort();
    return texts;
}

// What the window shows beyond the design's texts and what it lacks of them; empty when they agree.
inline QString unlikeDesign(const QWidget& window, const QStringList& design)
{
    QStringList extra = visibleTexts(window);
    QStringList missing;
    for (const QString& text : design) {
        if (!extra.removeOne(text))
            missing << text;
    }
    if (missing.isEmpty() && extra.isEmpty())
        return {};
    return QStringLiteral("missing: [") + missing.join(QStringLiteral("] [")) + QStringLiteral("]; not designed: [") +
           extra.join(QStringLiteral("] [")) + u']';
}

} // namespace tidewisp::test
