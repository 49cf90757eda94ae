// Arrangement expressions and number lists, as typed or read from a fabric file.
#include "core/fabric/fabriccalculator.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace qarna;

// The same text is tried twice: as an arrangement to Expand and, with a comma separator, as a
// number list to Normalize.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool list : {false, true}) {
        TFabricCalculator calc;
        calc.ShowErrors = false;
        if (list)
            calc.Separator = QStringLiteral(",");
        calc.SetExpression(text);
        // An exception from Expand or Normalize counts as rejected input.
        try {
            if (list)
                calc.Normalize();
            else
                calc.Expand();
        } catch (const std::exception &) {
        }
    }
    // Compress and RunLengthEncode run outside any try, so a throw from either ends the run.
    TFabricCalculator calc;
    calc.SetExpression(text);
    calc.Compress(0);
    calc.RunLengthEncode();
    return 0;
}
