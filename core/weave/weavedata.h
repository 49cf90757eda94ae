#pragma once

#include "core/app/reporter.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <vector>

namespace qarna {

// A rectangle of cells given by two opposite corner cells (column, row, column, row), both
// corners inclusive, in any order until normalised.
struct TWeaveRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TWeaveRect &) const = default;
};

// The one matrix type of the system: a weave (columns are warp ends, rows are picks, non-zero
// is warp up), a loom draft diagram (drafting, lifting plan, reed plan) or a yarn image (cells
// are palette indices). Cells[x][y] counts x from the left and y from the bottom row.
//
// The used area WeaveX x WeaveY is independent of the allocation: changing it never clears or
// reallocates, and cells outside it keep their values. Every operation reads and writes only
// inside the allocation; cells asked for outside it read as 0 and are never written.
class TWeaveData
{
public:
    static constexpr int kMaxX = 512;
    static constexpr int kMaxY = 128;

    TWeaveData();

    int Id = 0;
    // The Weaves row's change counter when this weave was read or last saved.
    int ChangeCount = 0;
    int WeaveX = 4;
    int WeaveY = 4;
    int MaxX = kMaxX;
    int MaxY = kMaxY;
    int WeaveKind = 0;
    std::vector<std::vector<quint8>> Cells;
    QString WeaveString;
    QString WeaveCaption;
    int RowHeight = 10;
    int RowWidth = 10;
    bool ExactSize = false;
    int ScaleSurface = 0;
    int ScaleInside = 0;
    QString YuekuId;
    QString NoKou;
    QString NoZong;
    QString NoWenBan;

    // Allocated columns and rows (MaxX x MaxY unless ExactSize shrank the allocation).
    int AllocX() const { return int(Cells.size()); }
    int AllocY() const { return Cells.empty() ? 0 : int(Cells.front().size()); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < AllocX() && y < AllocY(); }
    // Bounds-checked cell access: 0 outside the allocation; writes outside it are dropped.
    quint8 Cell(int x, int y) const { return Contains(x, y) ? Cells[x][y] : 0; }
    void SetCell(int x, int y, quint8 value)
    {
        if (Contains(x, y))
            Cells[x][y] = value;
    }

    void Clear();
    void ClearColumn(int x);
    void Reallocate();

    QString ToText();
    void FromText();

    // Reads one row of WeaveData; false (and nothing changed) when the id is not stored.
    // A stored size outside the capacity throws Exception.
    bool LoadFromWeaveData(QSqlQuery &query, int id);
    // Inserts the matrix as a new WeaveData row and returns its id, or -1 when no id could be
    // allocated or the insert failed (the failure is reported as "保存记录出错:...").
    int SaveAsNew(QSqlQuery &query, const TReporter &reporter = {});

    static void NormalizeRect(TWeaveRect &rect);
    void CopyRegion(TWeaveRect source, TWeaveRect destination, bool toDestination);
    void ClearRegion(TWeaveRect rect);

    // Text forms used by the loom draft.
    QString DraftOrderText() const;
    QString DentSizeText() const;
    QString ColumnPattern(int x) const;
    QStringList ColumnPatterns() const;
    QStringList PlainPatterns() const;
    void SetLiftRow(const QString &line, int pick);

    // The text code of an arbitrary cols x rows area, without touching WeaveString.
    QString TextOf(int cols, int rows) const;
    // Fills an area of cols x rows from a text code (the FromText rules) without touching
    // WeaveString or the used size.
    void ReadText(const QString &text, int cols, int rows);
};

} // namespace qarna
