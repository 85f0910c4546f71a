#pragma once

#include <QString>

#include <optional>

namespace tidewisp {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One step of the ten-colour cycle: the colour painted now and the index the next step will paint.
struct ColorStep {
    Rgb color;
    QString nextIndex;
};

// The step that colorIndex names; none when it is not one of the ten digits.
std::optional<ColorStep> colorStepFor(const QString& colorIndex);

// The index that, advanced once, paints again the colour on show when the file was saved.
QString colorIndexBeforeRestore(const QString& savedLine);

} // namespace tidewisp
