#pragma once

#include "core/fabric/persistent.h"

#include <functional>
#include <memory>
#include <vector>

namespace qarna {

// A bounded undo history of one subject, with an editor's rules: a new snapshot taken after
// undo steps drops the undone states (the redo branch), so undo never brings back a change the
// user took back. When Capacity snapshots are held the oldest is dropped.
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
