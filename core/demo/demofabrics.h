#pragma once

#include <QString>

class QSqlQuery;

#include <functional>

namespace qarna {

class TApp;
class TBasicTex;
class TWeaveDatas;

// Adds the sample fabrics of a new workspace to its (connected) library: shirtings and checks a
// mill would recognise, in two library sets, each with its sample picture.
void seedDemoFabrics(TApp &app, const std::function<void(const QString &)> &progress);

// The order data (technic row) of the demo fabric numbered number, designed number weeks ago so
// that the process data query of a new workspace lists every demo fabric; returns its id.
int seedDemoOrder(TApp &app, const TBasicTex &tex, int number);

// For demo records: loads the library's weave named like weaves.Weave (its caption) with its
// loom draft, or stores the given weave with a straight draft; returns the weave id.
int demoLibraryWeave(TApp &app, TWeaveDatas &weaves);

} // namespace qarna
