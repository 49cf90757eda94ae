/*
 * Evaluates arrangement expressions in stages that share the object's fields. SetExpression stores
 * the text and Tokenize splits it into count and delimiter tokens, putting other text into
 * Rejected. ResolveGroups then repeats each bracketed group by the count before it until one token
 * is left, and ExpandLetters turns count-letter pairs into runs of letters. Normalize and Expand
 * chain these stages in that order, so each call overwrites Tokens. RunLengthEncode and Compress
 * go the other way, shortening Expression with counts or bracketed repeats, while limits on length
 * and nesting turn oversized input into exceptions.
 */
#include "core/fabric/fabriccalculator.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace qarna {

namespace {

const QString kArrangementError = Tx(QStringLiteral("排列顺序有错请检查！"));

// Thrown by ExpandLetters and ResolveGroups when a result would pass their limit.
Exception tooLong()
{
    return Exception(QStringLiteral("EArrangementTooLong"),
                     Tx(QStringLiteral("排列展开后超过 %1 根,请检查排列中的数字"))
                         .arg(TFabricCalculator::kMaxThreads));
}

} // namespace

QStringList SplitText(const QString &text, const QString &delimiter)
{
    // An empty delimiter gives the whole text as the only piece, so "1,2" stays one item.
    if (delimiter.isEmpty())
        return {text};
    return text.split(delimiter, Qt::KeepEmptyParts);
}

bool TFabricCalculator::IsDelimiter(QChar c)
{
    // Letters A to O are delimiters as well as brackets and commas, so "10A5B" ends the counts 10
    // and 5 at a letter; lowercase never matches, which is why callers uppercase first.
    return c == u'(' || c == u')' || c == u',' || (c >= u'A' && c <= u'O');
}

bool TFabricCalculator::IsInteger(const QString &token, int *value)
{
    return isIntegerView(token, value);
}

bool TFabricCalculator::isIntegerView(QStringView token, int *value)
{
    const QStringView t = token.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    const bool negative = t[0] == u'-';
    if (t[0] == u'+' || negative)
        ++i;
    // A lone sign such as "+" or "-" is not a count.
    if (i == t.size())
        return false;
    // Decimal digits that fit 32 bits, read by hand: this runs for every piece of a long text.
    const qint64 limit = negative ? -qint64(INT_MIN) : qint64(INT_MAX);
    qint64 v = 0;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return false;
        v = v * 10 + (t[k].unicode() - u'0');
        // Checking after each digit keeps v at most limit*10+9, well inside qint64; for a negative
        // token the limit is 2147483648, so "-2147483648" is accepted while "2147483648" is
        // refused.
        if (v > limit)
            return false;
    }
    // value is written only on success, so a caller keeps its own default for a refused token.
    if (value)
        *value = int(negative ? -v : v);
    return true;
}

void TFabricCalculator::SetExpression(const QString &text)
{
    // Each '#' is dropped before any parsing, so "2#(1A)" is kept as "2(1A)".
    Expression = text;
    Expression.remove(u'#');
}

namespace {

// Shared texts of the delimiters and of short counts: most tokens then cost no allocation.
const QString &sharedToken(QStringView text)
{
    // Built once: entries below 128 hold the single-character texts of the listed characters,
    // entries 128 to 227 hold "00" to "99", and every other entry is a null QString.
    static const auto table = [] {
        std::vector<QString> t(128 + 100);
        // Iterating the string literal also yields its terminating zero, which the test below
        // skips.
        for (const char c : "(),ABCDEFGHIJKLMNO0123456789")
            if (c)
                t[size_t(c)] = QString(QChar::fromLatin1(c));
        for (int n = 0; n < 100; ++n)
            t[size_t(128 + n)] = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        return t;
    }();
    static const QString none;
    if (text.size() == 1 && text[0].unicode() < 128)
        return table[text[0].unicode()];
    // Only two ASCII digits reach the table: "07" maps to 128 + 0*10 + 7 = 135, whose text is
    // "07"; "7" alone uses the single-character entry.
    if (text.size() == 2 && text[0].isDigit() && text[1].isDigit() && text[0].unicode() < 128
        && text[1].unicode() < 128)
        return table[size_t(128 + (text[0].unicode() - u'0') * 10 + (text[1].unicode() - u'0'))];
    // A null result tells tokenText to make its own copy.
    return none;
}

QString tokenText(QStringView text)
{
    const QString &shared = sharedToken(text);
    // A shared entry is returned as a QString sharing the table's data; text outside the table,
    // such as "123", is copied out of the view.
    return shared.isNull() ? text.toString() : shared;
}

} // namespace

void TFabricCalculator::Tokenize(const QString &text)
{
    Tokens.clear();
    Rejected.clear();
    // Whitespace-only text leaves both Tokens and Rejected empty.
    if (text.trimmed().isEmpty())
        return;
    // Uppercasing lets lowercase a to o act as the delimiters IsDelimiter knows.
    const QString upper = text.toUpper();
    // Keep delimiters and counts; everything else between delimiters is rejected.
    qsizetype start = 0;
    // Each delimiter closes the piece since the previous one: "10a5b2(1c1d)" gives 10, A, 5, B, 2,
    // (, 1, C, 1, D, ); the empty piece before ")" adds nothing to Rejected, and text after the
    // last delimiter is not read.
    for (qsizetype i = 0; i < upper.size(); ++i) {
        if (!IsDelimiter(upper[i]))
            continue;
        const QStringView piece = QStringView(upper).mid(start, i - start).trimmed();
        if (isIntegerView(piece))
            Tokens.append(tokenText(piece));
        else
            Rejected += piece;
        // The delimiter itself is kept even when the piece before it was rejected.
        Tokens.append(tokenText(QStringView(upper).mid(i, 1)));
        start = i + 1;
    }
}

QString TFabricCalculator::ExpandLetters(const QString &text)
{
    // The pairs of count and letter that the token list would hold, read in one walk without
    // building it: a count is always followed by the delimiter after it, so a pair is a letter
    // whose text before it is a count.
    Tokens.clear();
    Rejected.clear();
    QString result;
    if (text.trimmed().isEmpty())
        return result;
    const QString upper = text.toUpper();
    bool lastWasCount = false;
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar c = upper[i];
        if (!IsDelimiter(c))
            continue;
        int value = 0;
        // A count belongs only to the delimiter right after it: lastWasCount is reset at every
        // delimiter, so in "3(A" the 3 goes to "(" and A gets nothing.
        if (isIntegerView(QStringView(upper).mid(start, i - start), &value)) {
            lastWasCount = true;
            count = value;
        }
        // Zero and negative counts add nothing, so "0A2B" gives "BB".
        if (c.isLetter() && lastWasCount && count > 0) {
            // The check comes before the append, so an over-long result throws before any memory
            // is taken: with 999999 letters already built, "2A" throws.
            if (result.size() + count > kMaxThreads)
                throw tooLong();
            result.append(QString(count, c));
        }
        lastWasCount = false;
        start = i + 1;
    }
    return result;
}

void TFabricCalculator::ResolveGroups()
{
    HadError = false;
    // Zero or one token holds no group and is left as it is, with HadError cleared.
    if (Tokens.size() <= 1)
        return;
    const QString open = QStringLiteral("(");
    const QString close = QStringLiteral(")");
    // fail records and reports a wrong bracket structure without throwing, unlike the nesting and
    // missing-count cases below.
    auto fail = [this] {
        HadError = true;
        if (ShowErrors)
            report(Reporter, kArrangementError);
    };
    // Every level of nesting copies the text inside it once more: deep nesting is refused
    // before any work.
    qsizetype depth = 0;
    // depth counts opening brackets minus matched closing ones; a stray ")" at depth 0 is ignored,
    // so "))((" reaches depth 2.
    for (const QString &token : std::as_const(Tokens)) {
        if (token == open && ++depth > kMaxNesting) {
            HadError = true;
            throw Exception(QStringLiteral("EArrangementError"),
                            kArrangementError
                                + Tx(QStringLiteral("(括号嵌套超过 %1 层)")).arg(kMaxNesting));
        }
        if (token == close && depth > 0)
            --depth;
    }
    // Groups are resolved from the last "(" to the first, each with the first ")" after it. One
    // walk from the end does this without rescanning: the tokens right of the walk are already
    // resolved and kept in reverse order in `right`, where the nearest unused ")" is the last
    // one pushed.
    QStringList right;
    right.reserve(Tokens.size());
    std::vector<qsizetype> closes;
    bool ungrouped = false;
    QString group;
    qsizetype total = 0;
    for (qsizetype i = Tokens.size() - 1; i >= 0; --i) {
        if (Tokens[i] != open) {
            if (Tokens[i] == close)
                closes.push_back(right.size());
            total += Tokens[i].size();
            right.append(std::move(Tokens[i]));
            continue;
        }
        if (closes.empty()) {
            // Leave the tokens as they stand at the error: unresolved left, resolved right.
            Tokens.resize(i + 1);
            for (qsizetype k = right.size() - 1; k >= 0; --k)
                Tokens.append(std::move(right[k]));
            fail();
            return;
        }
        // For 2(1C1D) the walk pushes ), D, 1, C, 1 into right with closes [0]; at "(" the group
        // is read back as 1C1D, right is cut to index 0, and the count 2 yields 1C1D1C1D.
        const qsizetype c = closes.back();
        closes.pop_back();
        // An empty pair of brackets repeats the group resolved just before it.
        if (c + 1 < right.size()) {
            group.clear();
            // right holds the group's tokens in reverse, so reading from its end restores their
            // order in the text.
            for (qsizetype k = right.size() - 1; k > c; --k)
                group += right[k];
        }
        // total drops the group and its ")" because the repeated text replaces them.
        for (qsizetype k = c; k < right.size(); ++k)
            total -= right[k].size();
        right.resize(c);
        // A "(" at the very start has no token that could be its count.
        if (i == 0) {
            HadError = true;
            throw Exception(QStringLiteral("EArrangementError"),
                            kArrangementError + Tx(QStringLiteral("(括号前缺少次数)")));
        }
        int count = 0;
        // The count token is consumed by the --i below, so it never reaches right.
        if (IsInteger(Tokens[i - 1], &count)) {
            const qsizetype n = std::max(count, 0);
            // Repeating nothing gives nothing, however large the count.
            if (group.isEmpty() && Separator.isEmpty()) {
                right.append(QString());
            } else {
                // Separators go only between copies: count 3, group "1,2" and separator "," give
                // 3*3 + 2*1 = 11 characters, "1,2,1,2,1,2"; a negative count is taken as 0 and
                // gives empty text.
                const qsizetype length = n == 0 ? 0 : n * group.size() + (n - 1) * Separator.size();
                // The whole resolved text is bounded, not only one group: empty brackets can
                // repeat a long group any number of times.
                if (length > kMaxResolvedLength - total)
                    throw tooLong();
                total += length;
                QString repeated;
                repeated.reserve(length);
                for (qsizetype k = 0; k < n; ++k) {
                    if (k > 0)
                        repeated += Separator;
                    repeated += group;
                }
                right.append(std::move(repeated));
            }
            --i;
            ungrouped = false;
        } else {
            // A group with no count before it keeps its text once, with the brackets removed, and
            // sets ungrouped until a counted group further left clears it.
            if (group.size() > kMaxResolvedLength - total)
                throw tooLong();
            total += group.size();
            right.append(group);
            ungrouped = true;
        }
    }
    // ungrouped is still set only when the leftmost group, the last one resolved, had no count;
    // the tokens are then left unjoined in text order and the error is reported.
    if (ungrouped) {
        Tokens.clear();
        for (qsizetype k = right.size() - 1; k >= 0; --k)
            Tokens.append(std::move(right[k]));
        fail();
        return;
    }
    QString joined;
    for (qsizetype k = right.size() - 1; k >= 0; --k)
        joined += right[k];
    // On success all resolved text becomes a single token.
    Tokens = QStringList {joined};
}

QString TFabricCalculator::Normalize()
{
    Tokenize(Expression);
    ResolveGroups();
    QString text;
    for (const QString &token : std::as_const(Tokens)) {
        // Tokens are joined with newlines, so after a failed ResolveGroups each leftover token
        // sits on its own line.
        if (!text.isEmpty())
            text += u'\n';
        text += token;
    }
    return text.trimmed();
}

QString TFabricCalculator::Expand()
{
    // ExpandLetters reads the normalized text afresh and leaves Tokens empty, so Tokens holds
    // nothing after Expand.
    return ExpandLetters(Normalize());
}

QString TFabricCalculator::RunLengthEncode() const
{
    QString result;
    qsizetype i = 0;
    while (i < Expression.size()) {
        qsizetype j = i;
        // Runs of equal characters become count and character: "AAAB" gives "3A1B"; case is kept,
        // so "aA" gives "1a1A", and an empty Expression gives empty text.
        while (j < Expression.size() && Expression[j] == Expression[i])
            ++j;
        result += QString::number(j - i) + Expression[i];
        i = j;
    }
    return result;
}

bool TFabricCalculator::IsRepeatGroup(const QStringList &items, qsizetype first, qsizetype last)
{
    // Items outside the list or not integers count as 0, so a first item "1" steps from the
    // missing item before it.
    auto v = [&items](qsizetype i) -> qint64 {
        int value = 0;
        if (i < 0 || i >= items.size() || !IsInteger(items[i], &value))
            return 0;
        return value;
    };
    auto step = [&v](qsizetype a, qsizetype b) { return std::llabs(v(b) - v(a)) == 1; };
    // These edge checks apply only when the group does not start the list; a group whose edge
    // continues a run of values differing by 1 into the items around it is refused.
    if (first > 0) {
        if (step(first - 1, first))
            return false;
        if (step(last, last + 1))
            return false;
    }
    bool anyInside = false;
    bool allInRun = true;
    for (qsizetype d = first; d <= last; ++d) {
        const bool before = step(d - 1, d);
        const bool after = step(d, d + 1);
        if (before && after)
            anyInside = true;
        if (!before && !after)
            allInRun = false;
    }
    // A group is refused when it has one item in the middle of a run and another standing alone:
    // in items 5,6,7,9,5,6,7,9 the group 5,6,7,9 has 6 inside a run and 9 alone.
    return !anyInside || allInRun;
}

QString TFabricCalculator::Compress(int style) const
{
    const QStringList items = SplitText(Expression, QStringLiteral(","));
    const QString source = Expression.trimmed();
    // A leading comma lets every group, the first included, be searched as "," followed by its
    // items.
    QString out = u',' + source;
    // prefix[i]: length of items 0 .. i-1, each followed by ",".
    std::vector<qsizetype> prefix(size_t(items.size()) + 1, 0);
    for (qsizetype i = 0; i < items.size(); ++i)
        prefix[size_t(i) + 1] = prefix[size_t(i)] + items[i].size() + 1;
    // Group sizes 2 to 20 are tried in turn, and each pass rewrites out, so a larger size replaces
    // only text that the earlier passes left intact.
    for (qsizetype g = 2; g <= 20; ++g) {
        qsizetype j = 0;
        while (j <= items.size() - g) {
            const qsizetype length = prefix[size_t(j + g)] - prefix[size_t(j)];
            const qsizetype end = prefix[size_t(j + g)];
            QString group;
            group.reserve(length);
            for (qsizetype k = j; k < j + g; ++k)
                group += items[k] + u',';
            qsizetype n = 1;
            if (IsRepeatGroup(items, j, j + g - 1)) {
                qsizetype k = 0;
                // Copies are counted in source right after the group, each compared as text
                // including its trailing comma.
                while (end + length * (k + 1) <= source.size()
                       && QStringView(source).mid(end + length * k, length) == group) {
                    ++n;
                    ++k;
                }
            }
            // For "1,2,1,2,1,2,5": g=2 and j=0 give group "1,2," of length 4 ending at 4, the
            // copies at 4 and 8 make n=3, and ",1,2,1,2,1,2," becomes ",3(1,2,)", which ends as
            // "3(1,2),5".
            if (n > 1) {
                const QString rep = style == 0
                    ? QString::number(n) + u'(' + group + u')'
                    : u'(' + group + QStringLiteral(")*") + QString::number(n) + u',';
                const QString found = u',' + group.repeated(n);
                // The search ignores case, and a text not found because an earlier pass rewrote it
                // is left as it is.
                const qsizetype at = out.indexOf(found, 0, Qt::CaseInsensitive);
                if (at >= 0)
                    out.replace(at, found.size(), u',' + rep);
                // The copies just counted are skipped so they are not taken again as groups of
                // their own.
                j += g * n;
                continue;
            }
            ++j;
        }
    }
    if (out.startsWith(u','))
        out.remove(0, 1);
    // A comma left inside a closing bracket is moved out of it, so "3(1,2,)" becomes "3(1,2),".
    out.replace(QStringLiteral(",)"), QStringLiteral("),"));
    return out;
}

} // namespace qarna
