#pragma once

#include "core/fabric/basictex.h"
#include "core/fabric/yarndata.h"
#include "core/weave/weavedata.h"
#include "core/weave/weavedatas.h"

#include <QByteArray>

#include <vector>

namespace qarna {

// One fancy yarn carried by a fabric file: its position in the fabric, its record and the
// matrix of its picture.
struct TFabricFileYarn
{
    int Position = 0;
    TYarnData Yarn;
    TWeaveData Image;
};

// Everything a fabric is made of, as a ".fab" file holds it: the record, the weave with its
// loom draft, the fancy yarns and the weft cover of the view.
struct TFabricDocument
{
    TBasicTex Record;
    TWeaveDatas Weave;
    std::vector<TFabricFileYarn> Yarns;
    int WeftCover = 100;
};

// ".fab" files are UTF-8 JSON: {"format": "qarna-fabric", "version": 1, "record": {...},
// "weave": {...}, "drafting": {...}, "lifting": {...}, "reed": {...}, "yarns": [...],
// "WeftCover": n}. Matrices are written with their text code.
QByteArray WriteFabricDocument(const TFabricDocument &document);
// Missing optional keys take the defaults of a new fabric view. Malformed JSON, a value of the
// wrong type, a size beyond the matrix capacity or a yarn position outside 0 to 14 throws
// Exception with a message that names the key.
TFabricDocument ReadFabricDocument(const QByteArray &bytes);

// A fabric file is far smaller than this even with fifteen fancy yarns.
constexpr qint64 kMaxFabricFileSize = 16 * 1024 * 1024;
// Reads a ".fab" file: ReadFabricDocument of the file, which must be a regular file of at most
// kMaxFabricFileSize bytes.
TFabricDocument LoadFabricDocument(const QString &path);

} // namespace qarna
