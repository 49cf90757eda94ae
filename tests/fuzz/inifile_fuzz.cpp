// Settings files (Config.inf): any bytes read as one, a value written back and read again. The
// write must keep every other key and the value must read back as written.
#include "core/app/exception.h"
#include "core/app/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace qarna;

namespace {

// Section, key and value from the input's first bytes, so that writes to keys the file already
// holds are tried as often as new ones. Printable ASCII without blanks or quotes at the ends,
// as the reader drops those (the Windows profile rules).
QString nameFrom(const uint8_t *data, size_t size, size_t at, const char *fallback)
{
    static const char letters[] = "SysetingUrLanguaeShoucnt0123456789_-.";
    QString text;
    for (size_t i = at; i < at + 4 && i < size; ++i)
        text += QChar::fromLatin1(letters[data[i] % (sizeof(letters) - 1)]);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every write syncs the file to disk (QSaveFile): in memory the fuzzer gets ten times as far.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/qarna-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qarna-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Config.inf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const QString section = nameFrom(data, size, 0, "SysSeting");
    const QString key = nameFrom(data, size, 4, "Shoucount");
    const QString value = nameFrom(data, size, 8, "100") + QStringLiteral("值 x");
    try {
        TIniFile ini(path);
        const auto before = ini.ReadSectionValues(QStringLiteral("UserSet"));
        ini.WriteString(section, key, value);
        const TIniFile again(path);
        if (again.ReadString(section, key, {}) != value)
            std::abort();
        // Another section's keys are untouched by the write.
        if (section.compare(QStringLiteral("UserSet"), Qt::CaseInsensitive) != 0
            && again.ReadSectionValues(QStringLiteral("UserSet")) != before)
            std::abort();
    } catch (const Exception &) {
        // Refused: a file too large or no regular file is never written.
    }
    return 0;
}
