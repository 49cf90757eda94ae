#pragma once

#include <QByteArray>
#include <QString>

namespace qarna {

// Reads a whole input file (a fabric file, a region or offsets file, settings) of at most
// maxBytes. A path that is not a regular file (a device such as /dev/zero, a pipe, a folder)
// and a file over the limit are refused before anything is read: Exception names the file,
// what it was read as and the limit.
QByteArray ReadInputFile(const QString &path, qint64 maxBytes, const QString &what);

} // namespace qarna
