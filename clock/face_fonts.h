#pragma once

namespace tidewisp {

// The clock's fonts carry Windows names ("ＭＳ Ｐゴシック", "Arial Black") in the settings file; map them to
// installed look-alikes so those names render as meant, while the record keeps them as they are.
void registerFontSubstitutes();

} // namespace tidewisp
