#pragma once

#include <QHash>
#include <QString>

namespace qarna {

// The interface texts of another language, looked up by the built-in (Chinese) text. They live
// in the language file's section "Texts" as "中文=English" lines; "\n" in either side stands
// for a line break and "\xHH" for the character of that hexadecimal code: "\x3d" for an equals
// sign (a key ends at the first one), "\x5b" for a "[" that starts a key. Texts without a line
// keep the built-in text.
class TInterfaceTexts
{
public:
    // Reads the section "Texts" of a language file; an unreadable file gives an empty table.
    static TInterfaceTexts FromLanguageFile(const QString &fileName);

    void Add(const QString &builtIn, const QString &translated);
    bool IsEmpty() const { return m_texts.isEmpty(); }
    qsizetype Size() const { return m_texts.size(); }
    // The translated text, or the text itself when the table has none. Blanks around the text
    // are kept around the translation.
    QString Text(const QString &builtIn) const;
    bool Contains(const QString &builtIn) const;

private:
    QHash<QString, QString> m_texts;
};

// The table of the language the program runs in; empty for the built-in language.
TInterfaceTexts &CurrentInterfaceTexts();

// The text in the current interface language. Wrap every built-in text that reaches the user
// at run time (messages, status texts, captions set after a window opened); for templates
// translate before filling in: Tx(QStringLiteral("无法打开 %1")).arg(name).
QString Tx(const QString &builtIn);

// A name stored in the library as the interface shows it: the demo library's records carry
// Chinese names, which an English interface shows in English; any other name is shown as stored.
QString ShownName(const QString &stored);

// True when the text holds Chinese characters or Chinese punctuation.
bool HasChineseText(const QString &text);

} // namespace qarna
