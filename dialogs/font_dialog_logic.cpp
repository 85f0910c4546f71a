/*
 * Converts a font group's three text boxes to and from the font chooser's state and a face font.
 * Each conversion keeps the earlier value for any part the box text cannot express.
 */
#include "dialogs/font_dialog_logic.h"

#include "clock/font_style.h"

namespace tidewisp {

FontChoice chooserPreset(const FontBoxes& boxes, const FontChoice& chooserMemory)
{
    FontChoice preset = chooserMemory;
    // The name is always taken from the box, even when empty. Only the size and the style fall
    // back to the chooser's memory.
    preset.name = boxes.name;
    if (const auto size = fontSizeFromText(boxes.size))
        preset.pointSize = *size;
    if (const auto style = styleFromWord(boxes.style)) {
        preset.bold = style->bold;
        preset.italic = style->italic;
    }
    return preset;
}

FontBoxes boxesFromChoice(const FontChoice& chosen, const FontBoxes& before)
{
    // Example: a chosen point size of 0 with a size box of "12" gives "12" again. Any positive
    // size is rewritten from the choice.
    return {chosen.name, chosen.pointSize > 0 ? fontSizeText(chosen.pointSize) : before.size,
            wordForStyle({chosen.bold, chosen.italic})};
}

FontBoxes boxesForFont(const FaceFont& font)
{
    return {font.family, fontSizeText(font.pointSize), wordForStyle(font.style)};
}

FaceFont fontFromBoxes(const FontBoxes& boxes, const FaceFont& current)
{
    return {boxes.name.isEmpty() ? current.family : boxes.name,
            fontSizeFromText(boxes.size).value_or(current.pointSize),
            styleFromWord(boxes.style).value_or(current.style)};
}

} // namespace tidewisp
