/*
 * Seeds the demo library one subject at a time on the same app: weaves, fabrics, yarns and
 * garment, then colours. Each step receives the same progress callback.
 */
#include "core/demo/demolibrary.h"

#include "core/app/app.h"
#include "core/colour/colourlibrary.h"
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
    // The colour seeder takes only the connection, so its progress line is sent from here.
    if (progress)
        progress(QStringLiteral("示例颜色库"));
    SeedDemoColours(app.Connection1);
}

} // namespace qarna
