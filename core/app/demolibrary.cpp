#include "core/app/demolibrary.h"

#include "core/app/app.h"
#include "core/weave/demoweaves.h"
#include "core/tryon/demogarment.h"

namespace qarna {

void seedDemoLibrary(TApp &app, const std::function<void(const QString &)> &progress)
{
    // Sample weaves, fabrics, yarns and the garment model join here as their models land.
    (void)app;
    (void)progress;
    SeedDemoWeaves(app, progress);
    seedDemoGarment(app, progress);
}

} // namespace qarna
