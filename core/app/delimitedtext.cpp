/*
 * Splits a settings list into items: leading blanks are skipped, then each pass reads one quoted
 * or bare item, skips the blanks after it and steps over one delimiter with the blanks that follow
 * it.
 */
#include "core/app/delimitedtext.h"

namespace qarna {

namespace {

bool isBlank(QChar c)
{
    // Code 0 is left out on purpose, because a NUL character ends the whole split at the main loop
    // instead of being skipped.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Reads a quoted item starting at text[pos] (the opening quote); returns it without the quotes.
QString extractQuoted(const QString &text, qsizetype &pos, QChar quote)
{
    QString item;
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == quote) {
            if (pos + 1 < text.size() && text[pos + 1] == quote) {
                item.append(quote);
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        item.append(text[pos++]);
    }
    return item;
}

} // namespace

QStringList splitDelimitedText(const QString &text, QChar delimiter, QChar quote)
{
    QStringList items;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n && isBlank(text[pos]))
        ++pos;
    while (pos < n && text[pos] != QChar(0)) {
        if (text[pos] == quote) {
            items.append(extractQuoted(text, pos, quote));
        } else {
            const qsizetype start = pos;
            while (pos < n && text[pos].unicode() > u' ' && text[pos] != delimiter)
                ++pos;
            items.append(text.mid(start, pos - start));
        }
        while (pos < n && isBlank(text[pos]))
            ++pos;
        if (pos < n && text[pos] == delimiter) {
            // Only a delimiter in the last position adds an empty item here; in "a,,b" the middle
            // empty item comes from the bare-item branch reading nothing.
            if (pos + 1 >= n)
                items.append(QString());
            do {
                ++pos;
            } while (pos < n && isBlank(text[pos]));
        }
    }
    return items;
}

} // namespace qarna
