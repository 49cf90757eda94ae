#pragma once

#include "core/fabric/persistent.h"

#include <functional>
#include <memory>
#include <vector>

namespace qarna {

// A bounded undo history of one subject. A new snapshot is always appended at the end, also
// after undo steps: the states that were undone stay before it, so a later undo walks back
// through them. When Capacity snapshots are held the oldest is dropped.
class TCareTaker
{
public:
    // Makes an empty object of the subject's class to hold one snapshot.
    using TSnapshotClass = std::function<std::unique_ptr<TPersistent>()>;

    TCareTaker(TPersistent *subject, TSnapshotClass snapshotClass);

    std::vector<std::unique_ptr<TPersistent>> Snapshots;
    int Current = 0;
    int Capacity = 10;
    TPersistent *Subject = nullptr;
    TSnapshotClass SnapshotClass;
    std::function<void()> OnRestore;

    // Snapshots the subject; returns the new Current. Errors are logged and raised again,
    // leaving the history as it was.
    int CreateMemenot();
    void RestoreMemenot(int index);
    // Step back or forward; the result says whether a further step that way is possible.
    bool Undo();
    bool Redo();
    // Empties the list; Current stays.
    void Clear();
};

} // namespace qarna
