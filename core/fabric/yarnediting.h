#pragma once

#include "core/weave/weaveoperator.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace qarna {

class TFabricDesign;
class TWeaveDatas;

// The yarn operations on the fabric picture, in the order of the tool bar's list.
enum TYarnOperation : int {
    yoNone = 0,
    yoWarpInsert = 1,
    yoWeftInsert = 2,
    yoWarpReplace = 3,
    yoWeftReplace = 4,
    yoWarpDelete = 5,
    yoWeftDelete = 6,
};

inline bool IsWarpOperation(int code)
{
    return code == yoWarpInsert || code == yoWarpReplace || code == yoWarpDelete;
}

// Edits of an arrangement at a thread position counted from 1, written back in run-length form.
// A position below 1 inserts at the start and removes nothing; one beyond the end appends and
// removes nothing; a removal reaching the end removes fewer threads.
QString InsertYarns(const QString &order, int position, int count, int yarn);
QString ReplaceYarns(const QString &order, int position, int count, int yarn);
QString DeleteYarns(const QString &order, int position, int count);

// Threads along one side of a normal fabric picture. The picture tiles a repeat of whole
// arrangement periods; Widths holds the pixel extent of each thread of one period in drawing
// order (ends from the left, picks from the bottom, each with the row spacing under it).
// With one pixel per thread both functions give the pixel itself.
class TThreadAxis
{
public:
    TThreadAxis() = default;
    TThreadAxis(std::vector<int> widths, int periodsPerRepeat);

    bool IsEmpty() const { return m_period <= 0; }
    // The end under picture column x, counted from the left across the tiles.
    qint64 EndAt(qint64 x) const;
    // The pick under picture row y, counted from the top across the tiles.
    qint64 PickAt(qint64 y) const;

private:
    qint64 indexIn(qint64 offset) const;

    std::vector<int> m_widths;
    std::vector<qint64> m_starts; // first pixel of each thread within a period
    qint64 m_period = 0;          // pixels of one period
    int m_periods = 1;
};

// The yarn edits of the fabric design window: the span between two clicks (in threads, as
// TThreadAxis counts them) inserts, replaces or deletes threads of the current yarn, and with a
// follow weave the matching ends or picks of the design's weave too.
class TYarnEditor
{
public:
    TWeaveOperator Operator;
    bool FollowWeaveOn = false;
    int FollowWeaveId = -1;

    // A new fabric or weave was loaded: the next follow edit takes the design's weave afresh.
    void Reset() { Operator.Reset(); }

    // Runs operation code over the span from start to end. start is (x + 1, y - 1) of the first
    // click, end (x, y) of the second. False with the reason when the direction has no threads.
    bool ApplyYarnOperation(TFabricDesign &design, int code, QPoint start, QPoint end, int yarn,
                            QString *error = nullptr);

private:
    void followWeave(TWeaveDatas &weaves, int code, int warpCount, int weftCount, int index,
                     int count);
};

} // namespace qarna
