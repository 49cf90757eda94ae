#pragma once

#include "core/weave/weavedata.h"

#include <QSqlQuery>

#include <memory>

namespace qarna {

// Edits a target weave with a pattern weave from WeaveData: tiling, inserting, replacing and
// deleting runs of columns (warp-wise) or rows (weft-wise), growing to a common repeat, and
// taking one layer of a double weave. The pattern cell that lands on offset (i, j) of a run is
// Pattern[i mod P.WeaveX][j mod P.WeaveY].
//
// A target never grows beyond 512 columns or 128 rows: an operation that would pass the
// capacity, or that names a position outside the matrix, does nothing at all. A stored pattern
// of 0 columns or rows is refused: the previous pattern stays in place.
class TWeaveOperator
{
public:
    TWeaveOperator();

    TWeaveData Pattern;
    TWeaveData *Target = nullptr;
    QSqlQuery *Query = nullptr;

    void Reset() { Target = nullptr; }
    bool LoadPattern(int id);
    void FillTiled(int columns, int rows, int id);
    void ExtendToCommonRepeat(int columns, int rows, bool alongColumns, int id);
    int InsertColumnCount(int requested, int id);
    int InsertRowCount(int requested, int id);
    void InsertColumns(int at, int requested, int id);
    void InsertRows(int at, int requested, int id);
    void ReplaceColumns(int at, int requested, int id);
    void ReplaceRows(int at, int requested, int id);
    void DeleteColumns(int at, int count);
    void DeleteRows(int at, int count);
    // The face (back false) or back layer of a double weave whose ends and picks alternate in
    // groups of first and second; null when the size is not a multiple of first + second.
    std::unique_ptr<TWeaveData> ExtractLayer(int first, int second, bool back) const;

private:
    quint8 patternCell(qint64 i, qint64 j) const;
};

} // namespace qarna
