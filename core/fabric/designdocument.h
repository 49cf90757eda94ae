#pragma once

#include "core/fabric/caretaker.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/persistent.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace qarna {

// Everything a design shows: what one undo step restores and what a save stores.
class TDesignState : public TPersistent
{
public:
    TBasicTex Tex;
    TWeaveDatas Weaves;
    TTexYarns TexYarns;
    std::array<std::optional<TFancyYarnImages>, kYarnCount> FancyYarns;
    std::vector<TFabricFileYarn> DocumentYarns;
    int WeftCover = 100;

    void Assign(const TPersistent &source) override;
    // Whether both show the same design; which library row it is saved as does not count.
    bool SameDesign(const TDesignState &other) const;
};

// Why an arrangement cannot be drawn, or empty when it can: empty, a wrong bracket structure,
// more threads than a repeat may have, or a letter that names no yarn.
QString ArrangementProblem(const QString &text);

// One fabric being designed and the one owner of its state: the record, the weave with its loom
// draft, the fancy yarns, the weft cover, the undo history and whether it holds unsaved changes.
// Every edit of every window is one call here; it is applied, checked to draw and recorded as
// one step, or refused with the design exactly as it was.
class TDesignDocument
{
public:
    explicit TDesignDocument(int capacity = 10);
    TDesignDocument(const TDesignDocument &) = delete;
    TDesignDocument &operator=(const TDesignDocument &) = delete;

    // The design as shown. Windows read it and draw it; they change it only through Edit.
    TFabricDesign &Design() { return m_design; }
    TScChangeFabricShow &View() { return m_design.View; }
    TWeaveDatas &Weaves() { return m_design.Weaves; }
    const TBasicTex &Record() const { return m_design.View.Tex; }

    // Opening makes the design shown the bottom of its history, with nothing unsaved. A fabric
    // whose weave is missing throws Exception and leaves the document as it was.
    bool OpenFromLibrary(QSqlQuery &query, int texId);
    void OpenDocument(const TFabricDocument &document);
    // The design shown becomes the bottom of its history, with nothing unsaved.
    void ResetHistory();

    // An edit changes the design it is given and returns true, or returns false (with why)
    // when it refuses. Exceptions count as refusals.
    using TEdit = std::function<bool(TFabricDesign &design, QString *why)>;
    // Applies edit as one step. A refused edit, or one that leaves a design that cannot be
    // drawn, is undone at once: the design is as before and why says what was wrong. An edit
    // that changes nothing makes no step. Edits of one merge key in a row (a colour slider
    // dragged) are one step.
    bool Edit(const TEdit &edit, QString *why = nullptr, const QString &mergeKey = {});
    // The weave editor changed the weave matrices in place: taken as one step, or put back.
    bool CommitWeaveEdit(QString *why = nullptr);

    bool CanUndo() const;
    bool CanRedo() const;
    // One step back or forward, restoring exactly what that step showed; false when there is
    // none.
    bool Undo();
    bool Redo();
    int Capacity() const { return m_history.Capacity; }
    // Counts every change of the design shown (edits, undo, redo, opening, new yarn pictures),
    // so that a window can tell whether the picture it drew is still the design's.
    quint64 Revision() const { return m_revision; }

    // The design shown changed in a way that is no edit (its weave was stored in the library and
    // took a row id): the step shown takes it, without a step of its own.
    void UpdateCurrentStep();

    // Whether the design differs from what was last opened or saved.
    bool IsModified() const;
    // The design shown holds work that is saved nowhere (a design recovered after a crash).
    void MarkUnsaved() { m_unsaved = true; }
    // The design shown was stored: it is the saved state from now on. The record's library
    // identity (id, name, library set, change counter, order data) holds for every step.
    void MarkSaved();
    // Empty when the design shown draws; else why not, in the user's words.
    QString DrawProblem();

    // Stores the design as shown under name in library set libraryId, over the fabric row texId
    // or as a new fabric when texId is kNewFabric: its weave (a new row unless it is the row it
    // was loaded from, unchanged), the fancy yarns of a fabric file as new yarns, and the record
    // with its sample picture, in one transaction. A design that cannot be drawn is refused
    // with Exception before anything is written; a row saved elsewhere since it was read throws
    // TChangedElsewhere (mode Checked). On success the design shown is the saved state; on any
    // failure it is exactly as before.
    // A library yarn was saved with a new picture: every step that draws it draws the new one.
    // No step of its own; the yarn rows the design links to are the same.
    void ReloadYarnPictures(QSqlQuery &query, int yarnId);

    static constexpr int kNewFabric = -1;
    void Save(QSqlDatabase &db, QSqlQuery &query, const QString &name, const QString &libraryId,
              int texId, TSaveMode mode = TSaveMode::Checked);

private:
    TDesignState capture();
    void apply(const TDesignState &state);
    const TDesignState &current() const;
    bool step(QString *why, const QString &refusal, const QString &mergeKey = {});

    TFabricDesign m_design;
    TDesignState m_subject;
    TCareTaker m_history;
    TDesignState m_saved;
    // The merge key of the step shown, while it is the last edit made.
    QString m_mergeKey;
    bool m_unsaved = false;
    quint64 m_revision = 0;
};

} // namespace qarna
