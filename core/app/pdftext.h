#pragma once

#include <QFont>
#include <QStringList>

namespace qarna {

// The font of text written into PDF pages (process sheet, prints), chosen so that the PDF's
// text can be searched and copied: each drawn glyph maps back to the character it was drawn
// for. Noto Sans CJK draws ideographs such as 青 and 白 with the glyphs of their Kangxi
// radicals, and a PDF's text then reads as the radicals; shaping also turns digits after Latin
// letters into glyphs with no character behind them. WenQuanYi Micro Hei, unshaped, has neither.
QFont PdfTextFont(double points, bool bold = false);

} // namespace qarna
