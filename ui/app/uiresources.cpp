#include "ui/app/uiresources.h"

#include <QtGlobal>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerQarnaResources()
{
    Q_INIT_RESOURCE(qarna);
}

namespace qarna {

void initUiResources()
{
    static const bool done = [] {
        registerQarnaResources();
        return true;
    }();
    (void)done;
}

} // namespace qarna
