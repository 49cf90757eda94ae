/*
 * Fills a library with demo content by running the weave, fabric, yarn and garment seeders in that
 * order, each given the same progress callback.
 */
#include "core/app/demolibrary.h"

#include "core/app/app.h"
#include "core/fabric/demofabrics.h"
#include "core/weave/demoweaves.h"
#include "core/tryon/demogarment.h"
#include "core/yarn/demoyarns.h"

namespace qarna {

void seedDemoLibrary(TApp &app, const std::function<void(const QString &)> &progress)
{
    SeedDemoWeaves(app, progress);
    seedDemoFabrics(app, progress);
    seedDemoYarns(app, progress);
    seedDemoGarment(app, progress);
}

} // namespace qarna
