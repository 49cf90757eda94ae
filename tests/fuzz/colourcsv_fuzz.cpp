// Colour CSV files (a mill's colour standards): read as the colour library's import reads them;
// every row it takes has a code, a valid colour and a code and name within their bounds.
#include "core/colour/colourlibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace qarna;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<TLibraryColour> rows;
    try {
        rows = ParseColoursCsv(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const std::exception &) {
        return 0;
    }
    for (const TLibraryColour &row : rows) {
        if (row.Code.isEmpty() || row.Code.size() > kMaxColourCodeLength || row.Name.size() > kMaxColourNameLength
            || !row.Color.isValid())
            std::abort();
    }
    return 0;
}
