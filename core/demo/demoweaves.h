#pragma once

#include "core/weave/weavedatas.h"

#include <QList>
#include <QString>

#include <functional>

class QSqlQuery;

namespace qarna {

class TApp;

// The id of the plain weave in Weaves: the default base weave of every new fabric window.
constexpr int kDemoBaseWeaveId = 279;

// One basic weave of the demo library with the draft it is woven with.
struct TDemoWeave
{
    QString Caption;
    int Ends = 0;
    int Picks = 0;
    std::function<bool(int end, int pick)> Up; // warp up at (end, pick), both from 0
    QString DraftOrder; // digital drafting, shafts from 1
    int DentSize = 2; // ends per reed dent
};

QList<TDemoWeave> DemoWeaves();
// The weave with its drafting, lifting plan and reed plan, as stored in Weaves.
TWeaveDatas BuildDemoWeave(const TDemoWeave &demo);
// Stores every demo weave as a basic weave (WeaveData, WeaveKind 1) and with its loom draft in
// Weaves (the plain weave under kDemoBaseWeaveId), each with a preview picture under
// WeaveImage/, and writes WeaveImage/nopic.bmp. Runs in one transaction on app's library.
void SeedDemoWeaves(TApp &app, const std::function<void(const QString &)> &progress = {});
// The library set the demo weaves belong to (the first one), or empty when there is none.
QString DemoLibrarySet(QSqlQuery &query);

} // namespace qarna
