/*
 * Reads and writes the text forms of the fifteen yarn colours, widths and names, and backs
 * TColorList. The readers split the text, parse each entry with the same integer rules and touch
 * at most kYarnCount positions. The writers join every array position, so a written text always
 * has fifteen entries.
 */
#include "core/fabric/listtexts.h"

#include "core/app/delimitedtext.h"
#include "core/app/inifile.h"

namespace qarna {

bool parseListInteger(const QString &text, int *value)
{
    return TIniFile::parseInteger(text, value);
}

void readColorList(const QString &text, TYarnColorTexts &colors)
{
    // An entry that does not parse keeps that colour, as do missing entries: "255p16" sets
    // positions 0 and 1 and leaves 2 to 14.
    const QStringList entries = text.split(u'p');
    for (int i = 0; i < kYarnCount && i < entries.size(); ++i) {
        int value = 0;
        if (parseListInteger(entries[i], &value))
            colors[i] = QString::number(value);
    }
}

void readWidthList(const QString &text, TYarnWidths &widths)
{
    const QStringList entries = text.split(u'p');
    for (int i = 0; i < kYarnCount && i < entries.size(); ++i) {
        int value = 0;
        // A width is held in one byte: 300 becomes 44.
        widths[i] = parseListInteger(entries[i], &value) ? quint8(value) : quint8(1);
    }
}

void readNameList(const QString &text, TYarnNames &names)
{
    const QStringList entries = text.split(u',');
    for (int i = 0; i < kYarnCount && i < entries.size(); ++i)
        if (!entries[i].trimmed().isEmpty())
            names[i] = entries[i];
}

QString colorListText(const TYarnColorTexts &colors)
{
    return QStringList(colors.begin(), colors.end()).join(u'p');
}

QString widthListText(const TYarnWidths &widths)
{
    QStringList entries;
    for (quint8 width : widths)
        entries << QString::number(width);
    return entries.join(u'p');
}

QString nameListText(const TYarnNames &names)
{
    return QStringList(names.begin(), names.end()).join(u',');
}

void TColorList::setText(const QString &text)
{
    m_items = splitDelimitedText(text, u'p');
}

int TColorList::at(int index) const
{
    int value = 0;
    // Negative, past-the-end and non-integer entries all read as 0, just like a stored 0.
    if (index < 0 || index >= m_items.size() || !parseListInteger(m_items[index], &value))
        return 0;
    return value;
}

void TColorList::set(int index, int value)
{
    // Negative indices are ignored.
    if (index < 0)
        return;
    // Setting past the end pads with "0" entries: set(3, 7) on a one-entry list gives four
    // entries, the last being 7.
    while (m_items.size() <= index)
        m_items.append(QStringLiteral("0"));
    m_items[index] = QString::number(value);
}

} // namespace qarna
