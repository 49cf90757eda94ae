/*
 * Creates a workspace whose library is filled by seedDemoLibrary.
 */
#include "core/demo/demoworkspace.h"

#include "core/demo/demolibrary.h"

namespace qarna {

void initWorkspace(const QString &dir, const TProgress &progress)
{
    createWorkspace(dir, progress, &seedDemoLibrary);
}

} // namespace qarna
