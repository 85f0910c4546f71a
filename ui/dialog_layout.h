#pragma once

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace tidewisp {

// Puts a dialog control at its design rectangle, given in twips. The design was measured with other fonts
// than a Linux desktop has; where a text needs more room here it gets it, so that nothing is cut off: a
// one-line label, check box or option button grows to the right and evenly up and down, and a word-wrapped
// label grows downwards.
void placeAt(QWidget* control, int left, int top, int width, int height);

// Controls made and placed in one step.
QLabel* addLabel(QWidget* parent, const QString& text, int left, int top, int width, int height);
// A label whose text wraps onto as many lines as it needs.
QLabel* addNote(QWidget* parent, const QString& text, int left, int top, int width, int height);
// A push button that Enter in a text box does not press.
QPushButton* addButton(QWidget* parent, const QString& text, int left, int top, int width, int height);
// The same, named for the tests that find it.
QPushButton* addNamedButton(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                            int height);

} // namespace tidewisp
