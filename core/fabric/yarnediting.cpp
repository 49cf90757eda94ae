/*
 * Edits warp and weft arrangements thread by thread, and maps picture pixels to threads. The free
 * functions expand an arrangement to one letter per thread, edit that string, and encode it back
 * to run-length form. TThreadAxis finds the end or pick under a pixel across tiled repeats.
 * TYarnEditor turns two clicks into a position and a count, edits the design's order, and can make
 * the matching change in the design's weave. When it does, it then rebuilds the drafting and
 * lifting plan.
 */
#include "core/fabric/yarnediting.h"

#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/fabricdesign.h"
#include "core/weave/loomdraft.h"

#include <algorithm>
#include <cstdlib>

namespace qarna {

namespace {

QString expanded(const QString &order)
{
    TFabricCalculator calculator;
    calculator.SetExpression(order);
    return calculator.Expand();
}

QString runLength(const QString &letters)
{
    TFabricCalculator calculator;
    calculator.SetExpression(letters);
    return calculator.RunLengthEncode();
}

// Removes count threads from position (from 1); nothing outside the threads.
void removeAt(QString &letters, int position, int count)
{
    if (position < 1 || position > letters.size() || count <= 0)
        return;
    // Removal stops at the last thread. For example, position 4 and count 3 on five threads
    // removes only two.
    letters.remove(position - 1, std::min<qsizetype>(count, letters.size() - (position - 1)));
}

void insertAt(QString &letters, int position, int count, int yarn)
{
    if (count <= 0)
        return;
    // The yarn is clamped to 0..14, so the letter always lies in A..O. For example, "AAB" with
    // position 2, count 2 and yarn 2 gives "ACCAB".
    const QString added(count, QChar(u'A' + std::clamp(yarn, 0, 14)));
    const qsizetype at = position < 1 ? 0 : std::min<qsizetype>(position - 1, letters.size());
    letters.insert(at, added);
}

qint64 floorMod(qint64 value, qint64 divisor)
{
    // The % operator truncates toward zero, so -3 % 5 is -3. Adding the divisor gives 2, the
    // floored remainder. floorDiv then gives (-3 - 2) / 5 = -1.
    const qint64 r = value % divisor;
    return r < 0 ? r + divisor : r;
}

qint64 floorDiv(qint64 value, qint64 divisor)
{
    return (value - floorMod(value, divisor)) / divisor;
}

} // namespace

QString InsertYarns(const QString &order, int position, int count, int yarn)
{
    QString letters = expanded(order);
    insertAt(letters, position, count, yarn);
    return runLength(letters);
}

QString ReplaceYarns(const QString &order, int position, int count, int yarn)
{
    QString letters = expanded(order);
    removeAt(letters, position, count);
    // The same count is inserted even when the removal was cut short at the end. Replacing near
    // the end can therefore lengthen the arrangement.
    insertAt(letters, position, count, yarn);
    return runLength(letters);
}

QString DeleteYarns(const QString &order, int position, int count)
{
    QString letters = expanded(order);
    removeAt(letters, position, count);
    return runLength(letters);
}

TThreadAxis::TThreadAxis(std::vector<int> widths, int periodsPerRepeat)
    : m_widths(std::move(widths)), m_periods(std::max(1, periodsPerRepeat))
{
    m_starts.reserve(m_widths.size());
    for (int &w : m_widths) {
        // Each width becomes at least 1, so the starts strictly increase, which upper_bound in
        // indexIn needs. For example, widths {2,1,3} give starts {0,2,3} and a period of 6.
        w = std::max(1, w);
        m_starts.push_back(m_period);
        m_period += w;
    }
}

qint64 TThreadAxis::indexIn(qint64 offset) const
{
    // This finds the last thread starting at or before offset. With starts {0,2,3}, offset 4 gives
    // 2.
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return qint64(next - m_starts.begin()) - 1;
}

qint64 TThreadAxis::EndAt(qint64 x) const
{
    if (IsEmpty())
        return x;
    const qint64 threads = qint64(m_widths.size());
    // For example, with widths {2,1,3}, x = 8 gives 1*3 + indexIn(2) = 4. x = -1 gives -3 +
    // indexIn(5) = -1.
    return floorDiv(x, m_period) * threads + indexIn(floorMod(x, m_period));
}

// Picks are drawn from the bottom of each repeat up; the picture tiles repeats from the top.
qint64 TThreadAxis::PickAt(qint64 y) const
{
    if (IsEmpty())
        return y;
    const qint64 threads = qint64(m_widths.size());
    const qint64 repeatPixels = m_period * m_periods;
    const qint64 repeatThreads = threads * m_periods;
    // The row is flipped within its repeat so that picks can be counted from the bottom. The pick
    // index is then flipped back, so tiles still advance downward.
    const qint64 fromBottom = repeatPixels - 1 - floorMod(y, repeatPixels);
    const qint64 pick = (fromBottom / m_period) * threads + indexIn(fromBottom % m_period);
    return floorDiv(y, repeatPixels) * repeatThreads + (repeatThreads - 1 - pick);
}

bool TYarnEditor::ApplyYarnOperation(TFabricDesign &design, int code, QPoint start, QPoint end,
                                     int yarn, QString *error)
{
    // Any code outside the six operations does nothing and counts as success.
    if (code <= yoNone || code > yoWeftDelete)
        return true;
    TBasicTex &tex = design.View.Tex;
    const bool warp = IsWarpOperation(code);
    const int threads = warp ? tex.WarpCount : tex.WeftCount;
    if (threads <= 0) {
        if (error)
            *error = warp ? Tx(QStringLiteral("经纱排列没有纱线，无法按位置修改经纱"))
                          : Tx(QStringLiteral("纬纱排列没有纱线，无法按位置修改纬纱"));
        return false;
    }
    int count = 0;
    int position = 0;
    if (warp) {
        count = Operator.InsertColumnCount(std::abs(start.x() - end.x()), FollowWeaveId);
        // The leftmost column is reduced into 0..threads-1. For example, with 8 ends, x = -3 gives
        // 5.
        position = int(floorMod(std::min(start.x(), end.x()), threads));
    } else {
        count = Operator.InsertRowCount(std::abs(start.y() - end.y()), FollowWeaveId);
        // Picks count from the bottom, so the lower click (the larger y) is used. For example,
        // with 8 picks, y = 10 gives 6, and y = 16 gives 8.
        position = threads - int(floorMod(std::max(start.y(), end.y()), threads));
    }
    // The sizes are taken before the edit, so followWeave sees the arrangement as it was.
    const int warpCount = tex.WarpCount;
    const int weftCount = tex.WeftCount;
    QString &order = warp ? tex.WarpOrder : tex.WeftOrder;
    switch (code) {
    case yoWarpInsert:
    case yoWeftInsert:
        order = InsertYarns(order, position, count, yarn);
        break;
    case yoWarpReplace:
    case yoWeftReplace:
        order = ReplaceYarns(order, position, count, yarn);
        break;
    default:
        order = DeleteYarns(order, position, count);
        break;
    }
    if (FollowWeaveOn)
        followWeave(design.Weaves, code, warpCount, weftCount, position - 1, count);
    return true;
}

void TYarnEditor::followWeave(TWeaveDatas &weaves, int code, int warpCount, int weftCount,
                              int index, int count)
{
    TWeaveData &weave = weaves.Weave;
    // The design's weave is edited from here on: it is no longer the library weave it was.
    if (Operator.Target != &weave) {
        weave.Id = -1;
        weave.WeaveCaption = QStringLiteral("新建组织");
        Operator.Target = &weave;
    }
    // Inserts and replaces first extend the weave to a common repeat with the old arrangement
    // sizes. Deletes do not.
    if (code == yoWarpInsert || code == yoWarpReplace)
        Operator.ExtendToCommonRepeat(warpCount, weftCount, false, FollowWeaveId);
    else if (code == yoWeftInsert || code == yoWeftReplace)
        Operator.ExtendToCommonRepeat(warpCount, weftCount, true, FollowWeaveId);
    switch (code) {
    case yoWarpInsert:
        Operator.InsertColumns(index, count, FollowWeaveId);
        break;
    case yoWeftInsert:
        Operator.InsertRows(index, count, FollowWeaveId);
        break;
    case yoWarpReplace:
        Operator.ReplaceColumns(index, count, FollowWeaveId);
        break;
    case yoWeftReplace:
        Operator.ReplaceRows(index, count, FollowWeaveId);
        break;
    case yoWarpDelete:
        Operator.DeleteColumns(index, count);
        break;
    default:
        Operator.DeleteRows(index, count);
        break;
    }
    // The drafting and lifting plan follow the changed weave.
    const QString drafting = AutoChuanZong(weave, 6);
    // An empty drafting stops here. The weave keeps its edit, but the drafting and lifting plan
    // are left as they were.
    if (drafting.isEmpty())
        return;
    NumChuanZong(drafting, weaves.ChuanZong, weaves.WenBan);
    weave.NoZong = drafting;
    MakeWenban(weave, weaves.WenBan, weaves.ChuanZong);
    weaves.ChuanZong.WeaveX = weave.WeaveX;
    weaves.ChuanKou.WeaveX = weave.WeaveX;
}

} // namespace qarna
