#include "core/demo/demolibrary.h"

#include "core/app/app.h"
#include "core/demo/demofabrics.h"
#include "core/demo/demoweaves.h"
#include "core/demo/demogarment.h"
#include "core/demo/demoyarns.h"

namespace qarna {

void seedDemoLibrary(TApp &app, const std::function<void(const QString &)> &progress)
{
    SeedDemoWeaves(app, progress);
    seedDemoFabrics(app, progress);
    seedDemoYarns(app, progress);
    seedDemoGarment(app, progress);
}

} // namespace qarna
