#pragma once

#include <QByteArray>
#include <QString>

namespace qarna {

// Settings, language, log and garment region files are GBK text, as the mills' Windows
// installations write them. A file that starts with a UTF-8 byte-order mark is UTF-8 instead,
// and is written back the same way.
enum class TTextEncoding { Gbk, Utf8Bom };

TTextEncoding detectEncoding(const QByteArray &bytes);
// Decodes without the byte-order mark.
QString decodeText(const QByteArray &bytes, TTextEncoding encoding);
QString decodeText(const QByteArray &bytes);
// Encodes without adding a byte-order mark.
QByteArray encodeText(const QString &text, TTextEncoding encoding);

} // namespace qarna
