#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

class QWidget;

namespace tidewisp {

// The panel as the window shows it, drawn into an image of the window's size.
QImage renderPanel(QWidget& panel, QSize windowSize, const QColor& keyColor);

// The part of the window that stays: every pixel that is not exactly the key colour. With this as the window's
// shape the desktop shows through the panel with or without a compositor, and clicks there fall through.
QRegion seeThroughRegion(const QImage& rendered, const QColor& keyColor);

} // namespace tidewisp
