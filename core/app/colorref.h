#pragma once

#include <QColor>

namespace qarna {

// Colours in settings, lists and the library are integers 0x00BBGGRR (255 is red, 16777215
// white). These two functions are the only place where that layout meets QColor.
inline QColor colorFromRef(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

inline quint32 colorToRef(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace qarna
