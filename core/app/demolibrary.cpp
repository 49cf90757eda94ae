#include "core/app/demolibrary.h"

#include "core/app/app.h"
#include "core/fabric/demofabrics.h"
#include "core/tryon/demogarment.h"
#include "core/yarn/demoyarns.h"

namespace qarna {

void seedDemoLibrary(TApp &app, const std::function<void(const QString &)> &progress)
{
    seedDemoFabrics(app, progress);
    seedDemoYarns(app, progress);
    seedDemoGarment(app, progress);
}

} // namespace qarna
