#pragma once

#include "core/fabric/persistent.h"

#include <QString>

class QSqlQuery;

namespace qarna {

// The fabric record: a weave with warp and weft arrangements over fifteen yarns, their colours,
// widths and names, densities, and the layer arrangement of two-layer fabrics. Stored in the
// library table textitle.
class TBasicTex : public TPersistent
{
public:
    int WeaveId = 0;
    int TexId = -1;
    int WeaveIdEx = -1;
    QString TexName;
    QString WarpOrder;
    QString WeftOrder;
    int WarpCount = 0;
    int WeftCount = 0;
    QString YarnColors;
    QString YarnWidths;
    QString YarnNames;
    QString LibraryId;
    int DensityX = 0;
    int DensityY = 0;
    int TechnicId = 0;
    QString FaceWarpOrder;
    QString BackWarpOrder;
    QString FaceWeftOrder;
    QString BackWeftOrder;
    int FaceRatio = 1;
    int BackRatio = 1;
    int LayerKind = 0;
    // How much the weft colour shows (0–100) as last saved; -1 when the row has none (the
    // settings' default applies).
    int WeftCover = -1;
    // The library row's change counter when this record was read or last saved: a save checks
    // that nobody saved the row in between. Not part of the record's content.
    int ChangeCount = 0;

    // Copies every field except WeaveIdEx and the two thread counts.
    void Assign(const TPersistent &source) override;

    // Reads the textitle row of texId into the stored fields; false when there is none. A
    // database error is logged and raised again.
    bool LoadFromDb(int texId, QSqlQuery &query);

    bool operator==(const TBasicTex &other) const;
};

} // namespace qarna
