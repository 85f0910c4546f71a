#pragma once

#include "clock/settings.h"
#include "platform/platform.h"

#include <QString>

namespace tidewisp {

// The name, size and style boxes of one group of the font dialog, as the settings record holds them.
struct FontBoxes {
    QString name;
    QString size;
    QString style;
    friend bool operator==(const FontBoxes&, const FontBoxes&) = default;
};

// What the chooser opens on for a group: its boxes, except that a size that is no number and a style word
// that names no style leave the chooser's own size and style as they were.
FontChoice chooserPreset(const FontBoxes& boxes, const FontChoice& chooserMemory);

// The boxes after the user confirmed a font. A chooser that reports no point size keeps the size box.
FontBoxes boxesFromChoice(const FontChoice& chosen, const FontBoxes& before);

// A face font as its boxes show it: the size in its plain decimal form, the style as its word.
FontBoxes boxesForFont(const FaceFont& font);
// The font the boxes name. A box that names nothing (an empty name, a size that is no number, a word that is no
// style) keeps that part of the current font, so applying never turns a readable font into an unreadable one.
FaceFont fontFromBoxes(const FontBoxes& boxes, const FaceFont& current);

} // namespace tidewisp
