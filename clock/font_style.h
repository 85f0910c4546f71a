#pragma once

#include <QString>

#include <optional>

namespace tidewisp {

struct BoldItalic {
    bool bold = false;
    bool italic = false;
    friend bool operator==(const BoldItalic&, const BoldItalic&) = default;
};

// "標準", "斜体", "太字", "太字・斜体"; any other word names no style.
std::optional<BoldItalic> styleFromWord(const QString& word);
QString wordForStyle(BoldItalic style);

// A font size as the record holds it ("18", "10.5"); empty when the text is no usable size.
std::optional<double> fontSizeFromText(const QString& text);
// The plain decimal form a size is stored in: 18 -> "18", 10.5 -> "10.5".
QString fontSizeText(double size);

} // namespace tidewisp
