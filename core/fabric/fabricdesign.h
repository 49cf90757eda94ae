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

    // Loads a fabric of the library with its weave and loom draft; false when it is not there.
    bool LoadFromLibrary(QSqlQuery &query, int texId);
    // Takes a fabric file's contents. Fancy yarns keep their records; their pictures come from
    // the yarn image model when it can make them.
    void LoadDocument(const TFabricDocument &document);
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

} // namespace qarna
