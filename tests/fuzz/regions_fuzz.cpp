// Garment region files (Name=Value lines with point lists), read from a file as the try-on does.
#include "core/tryon/showdesign.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace qarna;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vssver.scc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    TShowDesign design;
    design.ConfigPath = path;
    try {
        design.LoadRegions();
    } catch (const std::exception &) {
    }
    return 0;
}
