/*
 * Builds the unshaped PDF text font, with WenQuanYi Micro Hei tried before Noto Sans CJK SC.
 */
#include "core/app/pdftext.h"

namespace qarna {

QFont PdfTextFont(double points, bool bold)
{
    QFont font;
    font.setFamilies(QStringList {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace qarna
