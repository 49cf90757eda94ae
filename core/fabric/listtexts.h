#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace qarna {

// A fabric has fifteen yarn positions, A to O.
constexpr int kYarnCount = 15;

using TYarnColorTexts = std::array<QString, kYarnCount>; // decimal colour values
using TYarnWidths = std::array<quint8, kYarnCount>;
using TYarnNames = std::array<QString, kYarnCount>;

// The list texts that store a fabric's yarn colours ("p"-separated decimal colours), widths
// ("p"-separated pixel widths, one byte each) and names (","-separated). Reading updates only the
// positions the text sets; entries after the fifteenth are ignored.
void readColorList(const QString &text, TYarnColorTexts &colors);
void readWidthList(const QString &text, TYarnWidths &widths);
void readNameList(const QString &text, TYarnNames &names);
QString colorListText(const TYarnColorTexts &colors);
QString widthListText(const TYarnWidths &widths);
QString nameListText(const TYarnNames &names);

// Integer text as the list readers accept it (decimal, or hexadecimal after "$" or "0x").
bool parseListInteger(const QString &text, int *value);

// Colour list of a fabric's yarns and of the grid and yarn image palettes: setting the text
// splits at "p" (blanks also separate), the text joins the entries with "p".
class TColorList
{
public:
    TColorList() = default;
    explicit TColorList(const QString &text) { setText(text); }

    QString text() const { return m_items.join(u'p'); }
    void setText(const QString &text);
    int count() const { return int(m_items.size()); }
    // The entry's integer value, 0 when it is not an integer or out of range.
    int at(int index) const;
    void set(int index, int value);
    void append(int value) { m_items.append(QString::number(value)); }
    void clear() { m_items.clear(); }
    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
};

} // namespace qarna
