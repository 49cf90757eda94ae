#pragma once

#include "core/fabric/fabricfile.h"
#include "core/fabric/scchangefabricshow.h"
#include "core/weave/weavedatas.h"

#include <QImage>
#include <QSize>

#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace qarna {

// What to render of a fabric, as the design window shows it and the batch renderer exports it.
struct TRenderOptions
{
    int Side = 0;                 // 0 face, 1 back
    bool SingleRepeat = false;
    bool TrueSize = false;
    QSize Size{1024, 768};        // the requested picture size
    std::optional<int> WeftCover;
    bool RepeatOnly = false;      // the drawn repeat itself, not tiled
};

// One fabric being designed: its view (record, yarns, renderer) with the weave and loom draft
// the view draws, as a design window holds them.
class TFabricDesign
{
public:
    TFabricDesign();

    TWeaveDatas Weaves;
    TScChangeFabricShow View;

    // Loads a fabric of the library with its weave and loom draft (only the weave matrix
    // WeaveIdEx when the record names one); false when the fabric is not there. A fabric whose
    // weave row is missing throws Exception naming it, and nothing changes.
    bool LoadFromLibrary(QSqlQuery &query, int texId);
    // Takes a fabric file's contents. Fancy yarns keep their records and are drawn with the
    // pictures the yarn image model makes of them (a yarn it cannot draw is reported and drawn
    // in its colour).
    void LoadDocument(const TFabricDocument &document);
    // Fancy yarns taken from a fabric file that are not library yarns yet.
    const std::vector<TFabricFileYarn> &DocumentYarns() const { return m_documentYarns; }
    void SetDocumentYarns(std::vector<TFabricFileYarn> yarns) { m_documentYarns = std::move(yarns); }
    // Stores the file's fancy yarns as new library yarns and returns the yarn assignment that
    // points at them; the design itself is unchanged until AdoptLibraryYarns. Throws
    // Exception when a write fails.
    TTexYarns StoreDocumentYarns(QSqlQuery &query) const;
    // The fancy yarns are library yarns from now on (after a save).
    void AdoptLibraryYarns(const TTexYarns &yarns);
    // The fabric with its weave, loom draft and fancy yarns from the library.
    TFabricDocument ToDocument(QSqlQuery &query);

    QImage Render(const TRenderOptions &options);
    // The small picture the fabric library shows: 100 x 100, JPEG.
    QByteArray SamplePicture();

private:
    std::vector<TFabricFileYarn> m_documentYarns;
};

// Stores a fabric file's contents in the library as a new fabric: its weave and loom draft as a
// new weave, its fancy yarns as new yarns, then the record with a sample picture. Returns the
// new texid; throws Exception when a write fails.
int ImportFabricDocument(QSqlDatabase &db, QSqlQuery &query, const TFabricDocument &document);

// Points record at a library weave equal to the weave and loom draft the design shows: the row
// they were loaded from while nothing changed, else a new row written now (weaves.Weave.Id and
// record.WeaveId take its id, record.WeaveIdEx is cleared). Returns whether a row was written;
// throws Exception when the write fails.
bool StoreShownWeave(QSqlQuery &query, TWeaveDatas &weaves, TBasicTex &record);

} // namespace qarna
