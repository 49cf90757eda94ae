/*
 * Reads a whole file into memory after checking, in order, that it exists, is a regular file and
 * is within the size limit. Each failure is an Exception that names the file with native
 * separators.
 */
#include "core/app/inputfile.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qarna {

QByteArray ReadInputFile(const QString &path, qint64 maxBytes, const QString &what)
{
    // Used only in messages; the file itself is opened by the path as given.
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw Exception(QStringLiteral("EFOpenError"),
                        Tx(QStringLiteral("%1 %2 不存在")).arg(what, shown));
    // Checked before the size, since a device or pipe can report any size.
    if (!info.isFile())
        throw Exception(QStringLiteral("EFOpenError"),
                        Tx(QStringLiteral("%1 %2 不是普通文件")).arg(what, shown));
    // Example: with the settings limit of 1048576, a file of 1048577 bytes is refused here, before
    // it is opened.
    if (info.size() > maxBytes)
        throw Exception(QStringLiteral("EFOpenError"),
                        Tx(QStringLiteral("%1 %2 太大(%3 字节,最多 %4 字节)"))
                            .arg(what, shown)
                            .arg(info.size())
                            .arg(maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("EFOpenError"),
                        Tx(QStringLiteral("无法打开%1 %2: %3")).arg(what, shown, file.errorString()));
    // The file may grow between the check and the read: never take more than the limit.
    QByteArray bytes = file.read(maxBytes + 1);
    // Reading one byte more than the limit shows whether the file grew past it since the size
    // check.
    if (bytes.size() > maxBytes)
        throw Exception(QStringLiteral("EFOpenError"),
                        Tx(QStringLiteral("%1 %2 太大(超过 %3 字节)")).arg(what, shown).arg(maxBytes));
    return bytes;
}

} // namespace qarna
