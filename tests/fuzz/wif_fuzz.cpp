// WIF weave files, ours or another weaving program's.
#include "core/weave/weavedatas.h"
#include "core/weave/wiffile.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace qarna;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // ReadWif fills weave directly from the raw bytes.
    TWeaveDatas weave;
    try {
        // An exception counts as a rejected file; only other failures end the run.
        ReadWif(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), weave);
    } catch (const std::exception &) {
    }
    return 0;
}
