#include "core/app/demolibrary.h"

#include "core/app/app.h"

namespace qarna {

void seedDemoLibrary(TApp &app, const std::function<void(const QString &)> &progress)
{
    // Sample weaves, fabrics, yarns and the garment model join here as their models land.
    (void)app;
    (void)progress;
}

} // namespace qarna
