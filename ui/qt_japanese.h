#pragma once

class QCoreApplication;

namespace tidewisp {

// Qt's own texts (message-box buttons, file and font choosers, the context menus of text boxes, the calendar's
// tips) in Japanese, whatever the desktop's language: the rest of the program speaks only Japanese, and a box that
// asks in Japanese must not answer in English. False, with a warning, when the translation is not installed; the
// program then runs with Qt's English texts.
bool installQtJapanese(QCoreApplication& application);

} // namespace tidewisp
