/*
 * Keeps the undo history of one subject as owned snapshot copies. CreateMemenot fills a fresh
 * object from SnapshotClass with the subject and appends it. RestoreMemenot copies a snapshot back
 * into the subject and then calls OnRestore. Undo and Redo move Current one place through
 * RestoreMemenot, so Current indexes the snapshot the subject was last taken from or restored to.
 */
#include "core/fabric/caretaker.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"

#include <algorithm>

namespace qarna {

TCareTaker::TCareTaker(TPersistent *subject, TSnapshotClass snapshotClass)
    : Subject(subject), SnapshotClass(std::move(snapshotClass))
{
}

int TCareTaker::CreateMemenot()
{
    try {
        if (!Subject || !SnapshotClass)
            throw Exception(Tx(QStringLiteral("没有可保存的对象")));
        // The snapshot is built and filled before the list is touched, so a failure here leaves
        // the history unchanged.
        std::unique_ptr<TPersistent> snapshot = SnapshotClass();
        if (!snapshot)
            throw Exception(Tx(QStringLiteral("无法创建快照对象")));
        snapshot->Assign(*Subject);
        // States after the current one were undone: a new step replaces them.
        if (Current + 1 < int(Snapshots.size()))
            Snapshots.erase(Snapshots.begin() + Current + 1, Snapshots.end());
        // With Capacity 10 and ten snapshots held, the oldest is dropped before the eleventh is
        // added. Because of the empty check, a Capacity of 0 or less still keeps one snapshot.
        if (!Snapshots.empty() && int(Snapshots.size()) >= Capacity)
            Snapshots.erase(Snapshots.begin());
        Snapshots.push_back(std::move(snapshot));
        Current = int(Snapshots.size()) - 1;
        return Current;
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TCareTaker"), QStringLiteral("TCareTaker"), e,
                             QString(), QStringLiteral("CreateMemenot"));
        throw Exception(exceptionMessage(e));
    }
}

void TCareTaker::RestoreMemenot(int index)
{
    try {
        // An out-of-range index is clamped to the first or last snapshot. With no snapshots,
        // Current becomes 0 and the subject is left alone, but OnRestore still runs.
        Current = Snapshots.empty() ? 0 : std::clamp(index, 0, int(Snapshots.size()) - 1);
        if (Subject && Current < int(Snapshots.size()))
            Subject->Assign(*Snapshots[size_t(Current)]);
        if (OnRestore)
            OnRestore();
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TCareTaker"), QStringLiteral("TCareTaker"), e,
                             QString(), QStringLiteral("RestoreMemenot"));
        throw Exception(exceptionMessage(e));
    }
}

bool TCareTaker::Undo()
{
    if (Current <= 0)
        return false;
    RestoreMemenot(Current - 1);
    // The result is taken after the move: from Current 1 the step succeeds but returns false,
    // since no earlier snapshot is left.
    return Current > 0;
}

bool TCareTaker::Redo()
{
    const int last = int(Snapshots.size()) - 1;
    if (Current >= last)
        return false;
    RestoreMemenot(Current + 1);
    return Current < last;
}

void TCareTaker::Clear()
{
    Snapshots.clear();
}

} // namespace qarna
