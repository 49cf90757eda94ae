/*
 * Converts between an arrangement expression and a table of rows. Parse turns a count before a
 * letter into a yarn row, and a count or bare bracket into a repeat row whose End is set at its
 * ")". Parse keeps the rows only when they expand to exactly the evaluator's letters. The
 * read-only queries walk the rows recursively by index range, where a repeat row covers i+1..End
 * clipped to the enclosing range. The editing methods shift End indexes as rows come and go.
 */
#include "core/fabric/yarnordertable.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"

#include <algorithm>

namespace qarna {

namespace {

const QString kArrangementError = Tx(QStringLiteral("排列顺序有错请检查！"));
// The cap is one past the limit, so a saturated total still reads as over the limit in Validate.
constexpr qint64 kCap = TFabricCalculator::kMaxThreads + 1;

qint64 capped(qint64 value)
{
    return std::min(value, kCap);
}

// The compact form: a run of one yarn, or a group repeated Count times.
struct Item
{
    int Yarn = -1; // -1 for a group
    qint64 Count = 0;
    QList<Item> Inner;
};

// Normalizes while appending. Zero counts and empty groups are dropped, and ×1 groups are
// unwrapped into their items. A group of one run becomes a run, so 3×(2A) becomes 6A. A run that
// follows a run of the same yarn is merged into it, so 2A then 3A becomes 5A.
void appendItem(QList<Item> &list, Item item)
{
    if (item.Count <= 0)
        return;
    if (item.Yarn < 0) {
        if (item.Inner.isEmpty())
            return;
        if (item.Count == 1) {
            for (const Item &inner : std::as_const(item.Inner))
                appendItem(list, inner);
            return;
        }
        if (item.Inner.size() == 1 && item.Inner.first().Yarn >= 0)
            item = Item{item.Inner.first().Yarn, capped(item.Inner.first().Count * item.Count), {}};
    }
    if (item.Yarn >= 0 && !list.isEmpty() && list.last().Yarn == item.Yarn) {
        list.last().Count = capped(list.last().Count + item.Count);
        return;
    }
    list.append(item);
}

QString itemsText(const QList<Item> &items)
{
    // For example, run 5A followed by a group of 2 over 1B and 2C gives "5A2(1B2C)".
    QString text;
    for (const Item &item : items) {
        text += QString::number(item.Count);
        if (item.Yarn >= 0)
            text += QChar(u'A' + item.Yarn);
        else
            text += u'(' + itemsText(item.Inner) + u')';
    }
    return text;
}

void expandItems(const QList<Item> &items, QString &out)
{
    for (const Item &item : items) {
        if (item.Yarn >= 0) {
            out += QString(qsizetype(item.Count), QChar(u'A' + item.Yarn));
            continue;
        }
        for (qint64 k = 0; k < item.Count; ++k)
            expandItems(item.Inner, out);
    }
}

// The rows from .. to (inclusive) as items; a group reaching past to is cut at to, so that
// even crossing groups are read without looping.
QList<Item> rowItems(const QList<TYarnOrderRow> &rows, int from, int to)
{
    QList<Item> list;
    for (int i = from; i <= to && i < rows.size();) {
        const TYarnOrderRow &row = rows[i];
        if (row.RowKind == TYarnOrderRow::Repeat) {
            // Clamping keeps a group inside i..to. An End before i gives an empty group, and an
            // End past to is cut at to.
            const int end = std::clamp(row.End, i, to);
            appendItem(list, Item{-1, row.Count, rowItems(rows, i + 1, end)});
            i = end + 1;
            continue;
        }
        if (row.RowKind == TYarnOrderRow::Threads)
            appendItem(list, Item{row.Yarn, row.Count, {}});
        ++i;
    }
    return list;
}

qint64 rowThreads(const QList<TYarnOrderRow> &rows, int from, int to)
{
    qint64 total = 0;
    for (int i = from; i <= to && i < rows.size();) {
        const TYarnOrderRow &row = rows[i];
        if (row.RowKind == TYarnOrderRow::Repeat) {
            const int end = std::clamp(row.End, i, to);
            const qint64 inner = rowThreads(rows, i + 1, end);
            // The product and the sum are each capped, so totals stop at kCap. For example, ×3
            // over rows 2A and 1B adds 9.
            total = capped(total + (inner == 0 ? 0 : capped(std::max(row.Count, 0) * inner)));
            i = end + 1;
            continue;
        }
        if (row.RowKind == TYarnOrderRow::Threads)
            total = capped(total + std::max(row.Count, 0));
        ++i;
    }
    return total;
}

// The evaluator's reading of a text, or the reason it has none.
bool evaluate(const QString &expression, QString *letters, QString *reason)
{
    try {
        TFabricCalculator calculator;
        // With ShowErrors off, the evaluator shows nothing. Failure comes back either as HadError
        // or as an exception, and both give false.
        calculator.ShowErrors = false;
        calculator.SetExpression(expression);
        *letters = calculator.Expand();
        if (calculator.HadError) {
            *reason = kArrangementError;
            return false;
        }
    } catch (const Exception &e) {
        *reason = e.message();
        return false;
    }
    return true;
}

} // namespace

bool TYarnOrderTable::Parse(const QString &expression, QString *reason)
{
    Rows.clear();
    // A blank expression gives an empty table and true.
    if (expression.trimmed().isEmpty())
        return true;
    const auto raw = [&](const QString &why) {
        Rows = {TYarnOrderRow{TYarnOrderRow::Raw, 0, 0, -1, expression}};
        if (reason)
            *reason = why;
        return false;
    };
    QString reference;
    QString why;
    // The evaluator's letters are the reference the rows must reproduce.
    if (!evaluate(expression, &reference, &why))
        return raw(why);

    TFabricCalculator reader;
    reader.SetExpression(expression);
    reader.Tokenize(reader.Expression);
    const QStringList &tokens = reader.Tokens;
    QList<int> open; // repeat rows whose ")" is still to come
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens[i];
        int count = 0;
        if (TFabricCalculator::IsInteger(token, &count)) {
            // A count belongs to the next token only when that token starts with A..O or "(". The
            // ++i below consumes that token.
            const QChar next = i + 1 < tokens.size() ? tokens[i + 1].at(0) : QChar();
            const bool letter = next >= u'A' && next <= u'O';
            if (!letter && next != u'(')
                continue; // a count of nothing, dropped as the evaluator drops it
            if (count < 0 || count > kMaxCount)
                return raw(Tx(QStringLiteral("数量 %1 超出范围 0..%2")).arg(count).arg(kMaxCount));
            if (letter) {
                Rows.append(TYarnOrderRow::yarnRow(count, next.unicode() - u'A'));
            } else {
                // open is a stack of repeat rows. ")" closes the innermost one, and End becomes
                // the last row added so far. For example, "2(3A1B)" gives a repeat row with End 2.
                open.append(int(Rows.size()));
                Rows.append(TYarnOrderRow::repeatRow(count, -1));
            }
            ++i;
        } else if (token == u"(") {
            open.append(int(Rows.size()));
            Rows.append(TYarnOrderRow::repeatRow(1, -1));
        } else if (token == u")" && !open.isEmpty()) {
            // A ")" with no open group is ignored. "()" leaves End at the row's own index, so
            // dropEmptyGroups removes the row.
            Rows[open.takeLast()].End = int(Rows.size()) - 1;
        }
    }
    if (!open.isEmpty())
        return raw(kArrangementError);
    dropEmptyGroups();
    // Anything the rows would read differently (odd uses of empty or uncounted brackets) stays
    // text: opening a fabric here must never change its threads.
    if (Expand() != reference)
        return raw(kArrangementError);
    return true;
}

QString TYarnOrderTable::Validate() const
{
    if (IsRaw()) {
        QString letters;
        QString why;
        // A raw row is valid only when the evaluator reads it and it yields at least one thread.
        if (!evaluate(Rows.first().Text, &letters, &why))
            return why;
        return letters.isEmpty() ? Tx(QStringLiteral("排列中没有任何纱线，请至少输入一行纱线")) : QString();
    }
    const int size = int(Rows.size());
    for (int i = 0; i < size; ++i) {
        const TYarnOrderRow &row = Rows[i];
        if (row.RowKind == TYarnOrderRow::Raw)
            return Tx(QStringLiteral("第 %1 行是文字排列，请先改成纱线行")).arg(i + 1);
        if (row.Count < 0 || row.Count > kMaxCount)
            return Tx(QStringLiteral("第 %1 行的数量超出范围 0..%2")).arg(i + 1).arg(kMaxCount);
        if (row.RowKind == TYarnOrderRow::Threads && (row.Yarn < 0 || row.Yarn >= kYarnCount))
            return Tx(QStringLiteral("第 %1 行的纱线不在 A..O 之内")).arg(i + 1);
        if (row.RowKind != TYarnOrderRow::Repeat)
            continue;
        if (row.End <= i)
            return Tx(QStringLiteral("第 %1 行的重复组没有包含任何行")).arg(i + 1);
        if (row.End >= size)
            return Tx(QStringLiteral("第 %1 行的重复组结束行 %2 超出表格（共 %3 行）"))
                .arg(i + 1)
                .arg(row.End + 1)
                .arg(size);
        // A group that starts inside this one must end by this one's End.
        for (int j = i + 1; j <= row.End; ++j)
            if (Rows[j].RowKind == TYarnOrderRow::Repeat && Rows[j].End > row.End)
                return Tx(QStringLiteral("第 %1 行与第 %2 行的重复组交叉，内层组应在外层组之内结束"))
                    .arg(i + 1)
                    .arg(j + 1);
    }
    // ThreadCount saturates at kCap, so a total above the limit still shows up here.
    const qint64 threads = ThreadCount();
    if (threads > TFabricCalculator::kMaxThreads)
        return Tx(QStringLiteral("排列展开后超过 %1 根,请检查排列中的数字")).arg(TFabricCalculator::kMaxThreads);
    if (threads == 0)
        return Tx(QStringLiteral("排列中没有任何纱线，请至少输入一行纱线"));
    return {};
}

QString TYarnOrderTable::Expression() const
{
    if (IsRaw())
        return Rows.first().Text;
    return itemsText(rowItems(Rows, 0, int(Rows.size()) - 1));
}

qint64 TYarnOrderTable::ThreadCount() const
{
    if (IsRaw()) {
        QString letters;
        QString why;
        // A raw row counts as 0 threads when the evaluator cannot read it.
        return evaluate(Rows.first().Text, &letters, &why) ? letters.size() : 0;
    }
    return rowThreads(Rows, 0, int(Rows.size()) - 1);
}

std::array<qint64, kYarnCount> TYarnOrderTable::ThreadsPerYarn() const
{
    std::array<qint64, kYarnCount> counts{};
    if (IsRaw()) {
        QString letters;
        QString why;
        if (evaluate(Rows.first().Text, &letters, &why))
            for (QChar c : std::as_const(letters))
                ++counts[size_t(c.unicode() - u'A')];
        return counts;
    }
    perYarn(0, int(Rows.size()) - 1, 1, counts);
    return counts;
}

void TYarnOrderTable::perYarn(int from, int to, qint64 factor,
                              std::array<qint64, kYarnCount> &counts) const
{
    for (int i = from; i <= to && i < Rows.size();) {
        const TYarnOrderRow &row = Rows[i];
        if (row.RowKind == TYarnOrderRow::Repeat) {
            const int end = std::clamp(row.End, i, to);
            // factor multiplies down through nested groups. For example, ×2 around ×3 around 1A
            // counts 6 threads of A.
            perYarn(i + 1, end, capped(factor * std::max(row.Count, 0)), counts);
            i = end + 1;
            continue;
        }
        if (row.RowKind == TYarnOrderRow::Threads && row.Yarn >= 0 && row.Yarn < kYarnCount)
            counts[size_t(row.Yarn)] = capped(counts[size_t(row.Yarn)] + factor * std::max(row.Count, 0));
        ++i;
    }
}

QString TYarnOrderTable::Expand() const
{
    if (IsRaw()) {
        QString letters;
        QString why;
        return evaluate(Rows.first().Text, &letters, &why) ? letters : QString();
    }
    // The table is validated first, so malformed End indexes never reach expansion, and the letter
    // string never exceeds kMaxThreads.
    if (!Validate().isEmpty())
        return {};
    QString letters;
    letters.reserve(qsizetype(ThreadCount()));
    expandItems(rowItems(Rows, 0, int(Rows.size()) - 1), letters);
    return letters;
}

int TYarnOrderTable::Depth(int row) const
{
    int depth = 0;
    for (int i = 0; i < row && i < Rows.size(); ++i)
        if (Rows[i].RowKind == TYarnOrderRow::Repeat && Rows[i].End >= row)
            ++depth;
    return depth;
}

void TYarnOrderTable::InsertRow(int at, const TYarnOrderRow &row)
{
    at = std::clamp(at, 0, int(Rows.size()));
    for (int i = 0; i < Rows.size(); ++i)
        if (Rows[i].RowKind == TYarnOrderRow::Repeat && (i >= at || Rows[i].End >= at))
            ++Rows[i].End;
    Rows.insert(at, row);
}

void TYarnOrderTable::RemoveRow(int at)
{
    if (at < 0 || at >= Rows.size())
        return;
    Rows.removeAt(at);
    for (TYarnOrderRow &row : Rows)
        if (row.RowKind == TYarnOrderRow::Repeat && row.End >= at)
            --row.End;
    dropEmptyGroups();
}

bool TYarnOrderTable::GroupRows(int first, int last, int count)
{
    if (first < 0 || last >= Rows.size() || first > last || IsRaw())
        return false;
    // A group that starts among the chosen rows comes in whole.
    for (int i = first; i <= last; ++i)
        if (Rows[i].RowKind == TYarnOrderRow::Repeat)
            last = std::max(last, std::min(Rows[i].End, int(Rows.size()) - 1));
    // A group that starts above the chosen rows and ends among them would cross the new one.
    for (int i = 0; i < first; ++i)
        if (Rows[i].RowKind == TYarnOrderRow::Repeat && Rows[i].End >= first && Rows[i].End < last)
            return false;
    // The new row's End is given as last + 1 because InsertRow shifts the chosen rows down by one
    // but does not adjust the row being inserted.
    InsertRow(first, TYarnOrderRow::repeatRow(count, last + 1));
    return true;
}

void TYarnOrderTable::dropEmptyGroups()
{
    for (int i = 0; i < Rows.size(); ++i) {
        if (Rows[i].RowKind == TYarnOrderRow::Repeat && Rows[i].End <= i) {
            // RemoveRow calls dropEmptyGroups again, so empty groups keep being removed one at a
            // time until none is left.
            RemoveRow(i);
            return; // RemoveRow looks again
        }
    }
}

} // namespace qarna
