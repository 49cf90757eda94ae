/*
 * Keeps a table from built-in texts to translated ones, filled from the Texts section of a
 * language file read through TIniFile, and one process-wide table that Tx and ShownName use. With
 * an empty table every text comes back unchanged, so the built-in language needs no file.
 */
#include "core/app/interfacetexts.h"

#include "core/app/inifile.h"

namespace qarna {

namespace {

// "\n" is a line break; "\xHH" the character of that code (an "=" inside a key, a "[" or ";"
// at its start), which the file's own syntax would take otherwise.
QString unescaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "\n" is tested first; any other backslash is tried as "\x" followed by two hexadecimal
        // digits.
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            result += u'\n';
            ++i;
            continue;
        }
        bool ok = false;
        // i + 3 < size makes sure both digits exist. "a\x3db" gives "a=b"; "\xZZ" fails to parse
        // and is kept as plain text, backslash included.
        const int code = text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x'
                             ? text.mid(i + 2, 2).toInt(&ok, 16)
                             : 0;
        if (ok) {
            result += QChar(code);
            // Together with the loop's own step this skips all four characters of the escape.
            i += 3;
            continue;
        }
        result += text[i];
    }
    return result;
}

} // namespace

TInterfaceTexts TInterfaceTexts::FromLanguageFile(const QString &fileName)
{
    TInterfaceTexts texts;
    const TIniFile file(fileName);
    for (const auto &[key, value] : file.ReadSectionValues(QStringLiteral("Texts")))
        texts.Add(unescaped(key), unescaped(value));
    return texts;
}

void TInterfaceTexts::Add(const QString &builtIn, const QString &translated)
{
    // Keys are stored trimmed, so lookups match whatever blanks surround a text; a blank key is
    // ignored, and a repeated key replaces the earlier translation.
    if (!builtIn.trimmed().isEmpty())
        m_texts.insert(builtIn.trimmed(), translated);
}

QString TInterfaceTexts::Text(const QString &builtIn) const
{
    // Lets the built-in language skip the trim and lookup.
    if (m_texts.isEmpty())
        return builtIn;
    const QString core = builtIn.trimmed();
    const auto found = m_texts.constFind(core);
    if (found == m_texts.constEnd())
        return builtIn;
    // Example: for "  X " the core is "X" at index 2, so the result is two blanks, the
    // translation, then one blank.
    const qsizetype lead = builtIn.indexOf(core);
    return builtIn.left(lead) + found.value() + builtIn.mid(lead + core.size());
}

bool TInterfaceTexts::Contains(const QString &builtIn) const
{
    return m_texts.contains(builtIn.trimmed());
}

TInterfaceTexts &CurrentInterfaceTexts()
{
    static TInterfaceTexts texts;
    return texts;
}

QString Tx(const QString &builtIn)
{
    return CurrentInterfaceTexts().Text(builtIn);
}

QString ShownName(const QString &stored)
{
    const QString name = stored.trimmed();
    // An unknown name comes back exactly as stored, blanks included.
    if (name.isEmpty() || !CurrentInterfaceTexts().Contains(name))
        return stored;
    return Tx(name);
}

bool HasChineseText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9fff) || (u >= 0x3000 && u <= 0x303f)
            || (u >= 0xff00 && u <= 0xffef) || (u >= 0xf900 && u <= 0xfaff))
            return true;
    }
    return false;
}

} // namespace qarna
