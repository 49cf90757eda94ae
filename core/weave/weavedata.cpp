#include "core/weave/weavedata.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QSqlError>
#include <QVariant>

#include <algorithm>

namespace qarna {

namespace {

// Text code of the cells. Matrices whose cells are all 0..9 (every weave and loom draft) are
// written one decimal digit per cell, column by column, each column from the bottom row up.
// A matrix holding a value of 10 or more (a yarn image with a large palette) cannot be written
// that way, so it is written as "X" followed by two upper-case hexadecimal digits per cell in
// the same order. Neither "X" nor a hexadecimal digit is the separator letter "P", and a plain
// text never starts with "X", so the reader tells the forms apart by the first character.
constexpr QChar kWideMark = u'X';

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

void checkStoredSize(int cols, int rows, int id)
{
    if (cols < 0 || rows < 0 || cols > TWeaveData::kMaxX || rows > TWeaveData::kMaxY)
        throw Exception(QStringLiteral("EWeaveSizeError"),
                        Tx(QStringLiteral("组织记录 %1 的尺寸 %2×%3 超出范围(最多 %4×%5)"))
                            .arg(id)
                            .arg(cols)
                            .arg(rows)
                            .arg(TWeaveData::kMaxX)
                            .arg(TWeaveData::kMaxY));
}

} // namespace

TWeaveData::TWeaveData()
{
    Reallocate();
}

void TWeaveData::Clear()
{
    for (auto &column : Cells)
        std::fill(column.begin(), column.end(), quint8(0));
}

void TWeaveData::ClearColumn(int x)
{
    if (x >= 0 && x < AllocX())
        std::fill(Cells[x].begin(), Cells[x].end(), quint8(0));
}

void TWeaveData::Reallocate()
{
    // An exact allocation never exceeds the capacity, whatever the owner put in the used size.
    const int cols = ExactSize ? std::clamp(WeaveX, 0, MaxX) : MaxX;
    const int rows = ExactSize ? std::clamp(WeaveY, 0, MaxY) : MaxY;
    Cells.assign(size_t(cols), std::vector<quint8>(size_t(rows), 0));
}

QString TWeaveData::TextOf(int cols, int rows) const
{
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    // Cells outside the allocation read as 0; inside it the columns are read directly.
    const int innerCols = std::min(cols, AllocX());
    const int innerRows = std::min(rows, AllocY());
    bool wide = false;
    for (int x = 0; x < innerCols && !wide; ++x)
        wide = std::any_of(Cells[x].begin(), Cells[x].begin() + innerRows,
                           [](quint8 v) { return v >= 10; });
    const qsizetype perCell = wide ? 2 : 1;
    QString text(qsizetype(cols) * rows * perCell + (wide ? 1 : 0), u'0');
    QChar *out = text.data();
    if (wide)
        *out++ = kWideMark;
    static const char16_t digits[] = u"0123456789ABCDEF";
    for (int x = 0; x < cols; ++x) {
        if (x >= innerCols) {
            out += qsizetype(rows) * perCell;
            continue;
        }
        const quint8 *column = Cells[x].data();
        for (int y = 0; y < rows; ++y) {
            const quint8 v = y < innerRows ? column[y] : 0;
            if (wide) {
                *out++ = QChar(digits[v >> 4]);
                *out++ = QChar(digits[v & 0xF]);
            } else {
                *out++ = QChar(char16_t(u'0' + v));
            }
        }
    }
    return text;
}

QString TWeaveData::ToText()
{
    WeaveString = TextOf(WeaveX, WeaveY);
    return WeaveString;
}

void TWeaveData::ReadText(const QString &text, int cols, int rows)
{
    Clear();
    const qsizetype size = text.size();
    if (size > 0 && text[0] == kWideMark) {
        qsizetype pos = 1;
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y, pos += 2) {
                if (pos + 1 >= size)
                    return;
                const int high = hexValue(text[pos]);
                const int low = hexValue(text[pos + 1]);
                SetCell(x, y, high < 0 || low < 0 ? 0 : quint8(high * 16 + low));
            }
        return;
    }
    // "P" anywhere marks the separated form: cells are every second character.
    const qsizetype step = text.contains(u'P') ? 2 : 1;
    qsizetype pos = 0;
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y, pos += step) {
            if (pos >= size)
                return;
            const QChar c = text[pos];
            if (c >= u'0' && c <= u'9')
                SetCell(x, y, quint8(c.unicode() - u'0'));
        }
}

void TWeaveData::FromText()
{
    if (WeaveString.isEmpty())
        return;
    ReadText(WeaveString, WeaveX, WeaveY);
}

bool TWeaveData::LoadFromWeaveData(QSqlQuery &query, int id)
{
    execBound(query, QStringLiteral("select * from WeaveData where WeaveId = ?"), {id});
    if (!query.next()) {
        query.finish();
        return false;
    }
    const int cols = query.value(QStringLiteral("WeaveX")).toInt();
    const int rows = query.value(QStringLiteral("WeaveY")).toInt();
    const int weaveId = query.value(QStringLiteral("WeaveId")).toInt();
    const QString text = query.value(QStringLiteral("WeaveString")).toString();
    const QString caption = query.value(QStringLiteral("WeaveCaption")).toString();
    query.finish();
    checkStoredSize(cols, rows, id);
    WeaveX = cols;
    WeaveY = rows;
    Id = weaveId;
    WeaveString = text;
    WeaveCaption = caption;
    if (ExactSize)
        Reallocate();
    FromText();
    return true;
}

int TWeaveData::SaveAsNew(QSqlQuery &query, const TReporter &reporter)
{
    const int id = NextId(query, QStringLiteral("WeaveData"), QStringLiteral("WeaveId"));
    if (id == -1)
        return -1;
    const QString sql = QStringLiteral("insert into WeaveData(WeaveId,WeaveX,WeaveY,WeaveString,"
                                       "WeaveCaption,WeaveKind) values(?,?,?,?,?,?)");
    try {
        execBound(query, sql, {id, WeaveX, WeaveY, ToText(), WeaveCaption, WeaveKind});
    } catch (const Exception &e) {
        query.finish();
        report(reporter, Tx(QStringLiteral("保存记录出错:")) + e.message() + u',' + sql);
        return -1;
    }
    query.finish();
    return id;
}

void TWeaveData::NormalizeRect(TWeaveRect &rect)
{
    if (rect.Left > rect.Right)
        std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom)
        std::swap(rect.Top, rect.Bottom);
}

void TWeaveData::CopyRegion(TWeaveRect source, TWeaveRect destination, bool toDestination)
{
    NormalizeRect(source);
    NormalizeRect(destination);
    const qint64 width = qint64(source.Right) - source.Left + 1;
    const qint64 height = qint64(source.Bottom) - source.Top + 1;
    const int originX = toDestination ? destination.Left : source.Left;
    const int originY = toDestination ? destination.Top : source.Top;
    // Cell by cell on the live matrix, so an overlapping target reads values this copy already
    // wrote. Cells whose source or target lies outside the allocation are skipped.
    for (qint64 i = 0; i < width; ++i) {
        const qint64 sx = source.Left + i;
        const qint64 tx = originX + i;
        if (sx >= AllocX() || tx >= AllocX())
            break;
        if (sx < 0 || tx < 0)
            continue;
        for (qint64 j = 0; j < height; ++j) {
            const qint64 sy = source.Top + j;
            const qint64 ty = originY + j;
            if (sy >= AllocY() || ty >= AllocY())
                break;
            if (sy < 0 || ty < 0)
                continue;
            Cells[tx][ty] = Cells[sx][sy];
        }
    }
}

void TWeaveData::ClearRegion(TWeaveRect rect)
{
    NormalizeRect(rect);
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, AllocX() - 1);
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, AllocY() - 1);
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            Cells[x][y] = 0;
}

QString TWeaveData::DraftOrderText() const
{
    QString text;
    for (int x = 0; x < WeaveX; ++x)
        for (int y = 0; y < WeaveY; ++y)
            if (Cell(x, y) == 1)
                text += QString::number(y + 1) + u',';
    text.chop(1);
    return text;
}

QString TWeaveData::DentSizeText() const
{
    QString rowsText;
    for (int x = 0; x < WeaveX; ++x)
        for (int y = 0; y < WeaveY; ++y)
            if (Cell(x, y) == 1)
                rowsText.append(QChar(u'0' + (y % 10)));
    QString text;
    qsizetype i = 0;
    while (i < rowsText.size()) {
        qsizetype j = i;
        while (j < rowsText.size() && rowsText[j] == rowsText[i])
            ++j;
        const qsizetype run = j - i;
        text += QString::number(run).repeated(run);
        i = j;
    }
    return text;
}

QString TWeaveData::ColumnPattern(int x) const
{
    QString text;
    if (x < 0 || x >= WeaveX)
        return text;
    for (int y = 0; y < WeaveY; ++y)
        if (Cell(x, y) != 0)
            text += QString::number(y) + u',';
    return text;
}

QStringList TWeaveData::ColumnPatterns() const
{
    QStringList list;
    for (int x = 0; x < WeaveX; ++x)
        list.append(ColumnPattern(x));
    return list;
}

QStringList TWeaveData::PlainPatterns() const
{
    QString even;
    QString odd;
    for (int y = 0; y < WeaveY; ++y)
        (y % 2 == 0 ? even : odd) += QString::number(y) + u',';
    return {even, odd};
}

void TWeaveData::SetLiftRow(const QString &line, int pick)
{
    if (line.isEmpty())
        return;
    // A pick outside the rows of the allocation refuses the whole line.
    if (pick < 0 || pick >= AllocY())
        return;
    for (int x = 0; x < WeaveX; ++x)
        SetCell(x, pick, 0);
    if (pick >= WeaveY)
        WeaveY = pick + 1;
    for (const QString &part : line.split(u',')) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        // Shaft numbers run from 1 to 128 (the rows a drafting can hold); others are skipped.
        if (!ok || v < 1 || v > kMaxY || v > AllocX())
            continue;
        Cells[v - 1][pick] = 1;
        if (WeaveX < v)
            WeaveX = v;
    }
}

} // namespace qarna
