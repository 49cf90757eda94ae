/*
 * Edits the Target matrix with a pattern read by id from WeaveData through Query. It can tile an
 * area, grow the used size to a common repeat, insert or overwrite columns and rows with pattern
 * cells, delete them, or extract the face or back layer. Each call taking an id first runs
 * LoadPattern, which reads again only for a new id. Pattern cells repeat modulo the pattern's
 * size. Editing calls do nothing when Target is null.
 */
#include "core/weave/weaveoperator.h"

#include "core/fabric/basiccalculate.h"

#include <algorithm>

namespace qarna {

TWeaveOperator::TWeaveOperator()
{
    // The blank pattern is 4 x 4 zeros with Id 0, so id 0 tiles zeros without reading the
    // database.
    Pattern.ExactSize = true;
    Pattern.Reallocate();
}

quint8 TWeaveOperator::patternCell(qint64 i, qint64 j) const
{
    // With a pattern 3 wide, column 7 reads pattern column 1. LoadPattern never takes a pattern
    // below 1 x 1, so no divisor is zero.
    return Pattern.Cell(int(i % Pattern.WeaveX), int(j % Pattern.WeaveY));
}

bool TWeaveOperator::LoadPattern(int id)
{
    // Callers below ignore the result, so after a failed load they use the pattern already held.
    if (id == Pattern.Id)
        return true;
    if (!Query)
        return false;
    // Loading into a local leaves Pattern untouched on any failure, including a thrown size error.
    // ExactSize makes the load allocate just the used size.
    TWeaveData loaded;
    loaded.ExactSize = true;
    if (!loaded.LoadFromWeaveData(*Query, id))
        return false;
    // Tiling by an empty pattern has no meaning.
    if (loaded.WeaveX < 1 || loaded.WeaveY < 1)
        return false;
    Pattern = std::move(loaded);
    return true;
}

void TWeaveOperator::FillTiled(int columns, int rows, int id)
{
    LoadPattern(id);
    if (!Target || columns < 0 || rows < 0 || columns > Target->AllocX() || rows > Target->AllocY())
        return;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            Target->Cells[x][y] = patternCell(x, y);
}

void TWeaveOperator::ExtendToCommonRepeat(int columns, int rows, bool alongColumns, int id)
{
    LoadPattern(id);
    if (!Target)
        return;
    const int oldX = Target->WeaveX;
    const int oldY = Target->WeaveY;
    // The least common multiple needs sizes of at least one.
    if (oldX < 1 || oldY < 1 || oldX > Target->AllocX() || oldY > Target->AllocY())
        return;
    if (alongColumns) {
        if (columns < 1 || rows < 0 || rows > Target->AllocY())
            return;
        // The width becomes a multiple of columns, the old width and the pattern's width, capped
        // at 512 and then at the allocation. For example, columns 4 and old width 6 give 12; with
        // pattern width 8 that gives 24.
        qint64 c = TBasicCalculate::Lcm(columns, oldX);
        c = std::min<qint64>(
            TBasicCalculate::Lcm(int(std::min<qint64>(c, TWeaveData::kMaxX)), Pattern.WeaveX),
            TWeaveData::kMaxX);
        columns = int(std::min<qint64>(c, Target->AllocX()));
    } else {
        if (rows < 1 || columns < 0 || columns > Target->AllocX())
            return;
        qint64 r = TBasicCalculate::Lcm(rows, oldY);
        r = std::min<qint64>(
            TBasicCalculate::Lcm(int(std::min<qint64>(r, TWeaveData::kMaxY)), Pattern.WeaveY),
            TWeaveData::kMaxY);
        rows = int(std::min<qint64>(r, Target->AllocY()));
    }
    // Only cells of the old oldX x oldY block are read, and each write inside that block stores
    // the value already there, so the repeat is built in place.
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            Target->Cells[x][y] = Target->Cells[x % oldX][y % oldY];
    Target->WeaveX = columns;
    Target->WeaveY = rows;
}

int TWeaveOperator::InsertColumnCount(int requested, int id)
{
    LoadPattern(id);
    // Never below the pattern's width: a 6-wide pattern with 4 requested gives 6, the same count
    // InsertColumns uses.
    return std::max(Pattern.WeaveX, requested);
}

int TWeaveOperator::InsertRowCount(int requested, int id)
{
    LoadPattern(id);
    return std::max(Pattern.WeaveY, requested);
}

void TWeaveOperator::InsertColumns(int at, int requested, int id)
{
    LoadPattern(id);
    if (!Target)
        return;
    const int n = std::max(Pattern.WeaveX, requested);
    TWeaveData &t = *Target;
    if (at < 0 || at > t.WeaveX || qint64(t.WeaveX) + n > std::min(TWeaveData::kMaxX, t.AllocX())
        || t.WeaveY > t.AllocY())
        return;
    // Moving from the last column down reads each source before it is overwritten. With width 5,
    // at 2 and n 3, columns 2..4 move to 5..7, and then take pattern columns 0..2.
    t.WeaveX += n;
    for (int x = t.WeaveX - 1; x >= at + n; --x)
        for (int y = 0; y < t.WeaveY; ++y)
            t.Cells[x][y] = t.Cells[x - n][y];
    for (int k = 0; k < n; ++k)
        for (int y = 0; y < t.WeaveY; ++y)
            t.Cells[at + k][y] = patternCell(k, y);
}

void TWeaveOperator::InsertRows(int at, int requested, int id)
{
    LoadPattern(id);
    if (!Target)
        return;
    const int n = std::max(Pattern.WeaveY, requested);
    TWeaveData &t = *Target;
    if (at < 0 || at > t.WeaveY || qint64(t.WeaveY) + n > std::min(TWeaveData::kMaxY, t.AllocY())
        || t.WeaveX > t.AllocX())
        return;
    t.WeaveY += n;
    for (int x = 0; x < t.WeaveX; ++x) {
        for (int y = t.WeaveY - 1; y >= at + n; --y)
            t.Cells[x][y] = t.Cells[x][y - n];
        // Pattern columns follow Target's columns from 0, while pattern rows restart at row at.
        for (int y = at; y < at + n; ++y)
            t.Cells[x][y] = patternCell(x, y - at);
    }
}

void TWeaveOperator::ReplaceColumns(int at, int requested, int id)
{
    LoadPattern(id);
    if (!Target)
        return;
    const int n = std::max(Pattern.WeaveX, requested);
    TWeaveData &t = *Target;
    if (at < 0 || qint64(at) + n > t.AllocX() || t.WeaveY > t.AllocY())
        return;
    for (int k = 0; k < n; ++k)
        for (int y = 0; y < t.WeaveY; ++y)
            t.Cells[at + k][y] = patternCell(k, y);
}

void TWeaveOperator::ReplaceRows(int at, int requested, int id)
{
    LoadPattern(id);
    if (!Target)
        return;
    const int n = std::max(Pattern.WeaveY, requested);
    TWeaveData &t = *Target;
    if (at < 0 || qint64(at) + n > std::min(TWeaveData::kMaxY, t.AllocY()) || t.WeaveX > t.AllocX())
        return;
    for (int x = 0; x < t.WeaveX; ++x)
        for (int y = at; y < at + n; ++y)
            t.Cells[x][y] = patternCell(x, y - at);
}

void TWeaveOperator::DeleteColumns(int at, int count)
{
    if (!Target)
        return;
    TWeaveData &t = *Target;
    if (count < 0 || at < 0 || count > t.WeaveX)
        return;
    // Columns read from beyond the allocation read as zeros.
    for (int x = at; x < t.WeaveX; ++x)
        for (int y = 0; y < t.WeaveY; ++y)
            t.SetCell(x, y, t.Cell(x + count, y));
    // Width 8, at 2 and count 3 move columns 5..7 to 2..4 and leave width 5. Each source lies to
    // the right of its target, so copying forward works.
    t.WeaveX -= count;
}

void TWeaveOperator::DeleteRows(int at, int count)
{
    if (!Target)
        return;
    TWeaveData &t = *Target;
    if (count < 0 || at < 0 || count > t.WeaveY)
        return;
    for (int x = 0; x < t.WeaveX; ++x)
        for (int y = at; y < t.WeaveY; ++y)
            t.SetCell(x, y, t.Cell(x, y + count));
    t.WeaveY -= count;
}

std::unique_ptr<TWeaveData> TWeaveOperator::ExtractLayer(int first, int second, bool back) const
{
    if (!Target || first < 0 || second < 0)
        return nullptr;
    // Each m x m block gives the size x size square at its diagonal offset. With first 1 and
    // second 1, an 8 x 8 weave gives a 4 x 4 face from cells (2bx, 2by) and a 4 x 4 back from
    // cells (2bx+1, 2by+1).
    const int m = first + second;
    const TWeaveData &t = *Target;
    if (m < 1 || t.WeaveX % m != 0 || t.WeaveY % m != 0)
        return nullptr;
    const int size = back ? second : first;
    const int offset = back ? first : 0;
    auto r = std::make_unique<TWeaveData>();
    r->WeaveX = size * t.WeaveX / m;
    r->WeaveY = size * t.WeaveY / m;
    for (int bx = 0; bx < t.WeaveX / m; ++bx)
        for (int by = 0; by < t.WeaveY / m; ++by)
            for (int k = 0; k < size; ++k)
                for (int l = 0; l < size; ++l)
                    r->SetCell(k + size * bx, l + size * by,
                               t.Cell(offset + m * bx + k, offset + m * by + l));
    // The back layer is inverted (a set cell becomes 0, an empty one 1) and its columns are
    // reversed by swapping whole allocated columns.
    if (back) {
        for (int x = 0; x < r->WeaveX; ++x)
            for (int y = 0; y < r->WeaveY; ++y)
                r->SetCell(x, y, r->Cell(x, y) != 0 ? 0 : 1);
        for (int i = 0; i < r->WeaveX / 2; ++i)
            std::swap(r->Cells[size_t(i)], r->Cells[size_t(r->WeaveX - 1 - i)]);
    }
    return r;
}

} // namespace qarna
