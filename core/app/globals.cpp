/*
 * Hands out one process-wide settings object, created on first use.
 */
#include "core/app/globals.h"

namespace qarna {

TGlobalSettings &Globals()
{
    static TGlobalSettings settings;
    return settings;
}

} // namespace qarna
