#pragma once

#include "core/fabric/listtexts.h"

#include <QList>
#include <QString>

#include <array>

namespace qarna {

// One row of an arrangement planned as a table: a run of threads of one yarn, or a repeat
// group "×n" over the rows below it up to its end row, or the raw text of an arrangement that
// cannot be shown as rows.
struct TYarnOrderRow
{
    enum Kind { Threads, Repeat, Raw };

    Kind RowKind = Threads;
    int Count = 1; // threads of a yarn row, repetitions of a repeat row
    int Yarn = 0;  // 0 for A .. 14 for O
    int End = -1;  // repeat row: index of the last row it repeats
    QString Text;  // raw row

    static TYarnOrderRow yarnRow(int count, int yarn) { return {Threads, count, yarn, -1, {}}; }
    static TYarnOrderRow repeatRow(int count, int end) { return {Repeat, count, 0, end, {}}; }
    bool operator==(const TYarnOrderRow &other) const = default;
};

// A warp or weft arrangement as the rows a designer plans a check with. Reads an arrangement
// expression into rows and writes the rows back as a compact expression with the same threads.
// Row indexes count from 0; the user sees them from 1.
class TYarnOrderTable
{
public:
    static constexpr int kMaxCount = 99999;

    QList<TYarnOrderRow> Rows;

    // Shows the expression as rows. An expression that rows cannot reproduce thread for thread
    // (a wrong bracket structure, a count out of range, a text too long to expand) becomes one
    // raw row; the reason is returned and the method gives false.
    bool Parse(const QString &expression, QString *reason = nullptr);

    bool IsRaw() const { return Rows.size() == 1 && Rows.first().RowKind == TYarnOrderRow::Raw; }

    // Why the rows cannot be applied (crossing or empty repeat groups, an end row outside the
    // table, more threads than an arrangement may hold); empty when they can.
    QString Validate() const;

    // The arrangement as compact as the run-length form: neighbouring rows of one yarn merged,
    // ×1 groups unwrapped, empty rows and groups dropped. The raw row's text as it stands.
    QString Expression() const;

    // Threads of one repeat, and of each yarn, counting repeat groups; saturates past the
    // arrangement limit. A raw row is counted through the expression evaluator.
    qint64 ThreadCount() const;
    std::array<qint64, kYarnCount> ThreadsPerYarn() const;
    // The per-thread yarn sequence (letters A to O); empty when Validate fails.
    QString Expand() const;

    // Nesting depth of a row: the number of repeat groups it lies in.
    int Depth(int row) const;

    // Inserts a row at index at; a row inserted inside a group's rows (or right under its
    // repeat row) joins that group.
    void InsertRow(int at, const TYarnOrderRow &row);
    // Removes a row; removing a repeat row keeps its rows (ungrouped). A group left without
    // rows goes too.
    void RemoveRow(int at);
    // Puts rows first .. last into a new group repeated count times; a group that starts among
    // them comes in whole. False, and nothing changes, when the new group would cross a group
    // that starts above the rows and ends among them.
    bool GroupRows(int first, int last, int count);

private:
    void perYarn(int from, int to, qint64 factor, std::array<qint64, kYarnCount> &counts) const;
    void dropEmptyGroups();
};

} // namespace qarna
