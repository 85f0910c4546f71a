/*
 * Places dialog controls at design rectangles given in twips, converted by twipsRect, and makes
 * labels, wrapping notes and push buttons already placed. placeAt picks one of three cases. A
 * word-wrapped label keeps its width and grows down to its text's height. A one-line label, or a
 * button that is not a push button, widens to its size hint and grows evenly about its centre.
 * Anything else takes the rectangle as it is. Each add function places through placeAt.
 */
#include "ui/dialog_layout.h"

#include "ui/twips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace tidewisp {

void placeAt(QWidget* control, int left, int top, int width, int height)
{
    QRect rect = twipsRect(left, top, width, height);
    auto* label = qobject_cast<QLabel*>(control);
    if (label && label->wordWrap()) {
        // Only grows: a note whose text fits keeps its design height.
        rect.setHeight(std::max(rect.height(), label->heightForWidth(rect.width())));
        control->setGeometry(rect);
        return;
    }

    // Boxes, lists and buttons keep their size: their text has room inside the frame, and a taller frame would
    // cover the label above it.
    const bool bareText = label || (qobject_cast<QAbstractButton*>(control) && !qobject_cast<QPushButton*>(control));
    if (!bareText) {
        control->setGeometry(rect);
        return;
    }
    const QSize wanted = control->sizeHint();
    if (wanted.width() > rect.width())
        rect.setWidth(wanted.width());
    if (wanted.height() > rect.height()) {
        // The centre is kept so the growth splits above and below: a 20-pixel height asked to be
        // 30 gains about 5 each way.
        const int centre = rect.center().y();
        rect.setHeight(wanted.height());
        rect.moveCenter(QPoint(rect.center().x(), centre));
    }
    control->setGeometry(rect);
}

QLabel* addLabel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    placeAt(label, left, top, width, height);
    return label;
}

QLabel* addNote(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* note = new QLabel(text, parent);
    // Set before placing, because placeAt chooses the downward growth by wordWrap().
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeAt(note, left, top, width, height);
    return note;
}

QPushButton* addButton(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    placeAt(button, left, top, width, height);
    return button;
}

QPushButton* addNamedButton(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                            int height)
{
    QPushButton* button = addButton(parent, text, left, top, width, height);
    button->setObjectName(name);
    return button;
}

} // namespace tidewisp
