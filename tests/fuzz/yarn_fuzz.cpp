// ".yarn" yarn files: read, then drawn as the fabric view draws a yarn's threads.
#include "core/yarn/yarnfile.h"
#include "core/yarn/yarnshow.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace qarna;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TYarnImage yarn
            = ReadYarnDocument(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        TYarnShow::Horizontal(yarn);
        TYarnShow::Vertical(yarn);
    } catch (const std::exception &) {
    }
    return 0;
}
