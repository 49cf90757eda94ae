// ".fab" fabric files: read, then drawn as the import draws them before writing anything.
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace qarna;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TFabricDocument document
            = ReadFabricDocument(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        TFabricDesign design;
        design.LoadDocument(document);
        design.SamplePicture();
    } catch (const std::exception &) {
    }
    return 0;
}
