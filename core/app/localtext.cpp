/*
 * Reads and writes local text files as GBK, except that a file opening with the UTF-8 byte-order
 * mark is UTF-8. detectEncoding's result can be kept, so the file is written back in the encoding
 * it came in.
 */
#include "core/app/localtext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qarna {

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
}

TTextEncoding detectEncoding(const QByteArray &bytes)
{
    return bytes.startsWith(kUtf8Bom) ? TTextEncoding::Utf8Bom : TTextEncoding::Gbk;
}

QString decodeText(const QByteArray &bytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8Bom)
        return QString::fromUtf8(bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes);
    QStringDecoder decoder("GBK");
    // When Qt offers no GBK decoder, the decoder is invalid and the bytes are read in the system's
    // local 8-bit encoding instead.
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLocal8Bit(bytes);
}

QString decodeText(const QByteArray &bytes)
{
    return decodeText(bytes, detectEncoding(bytes));
}

QByteArray encodeText(const QString &text, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8Bom)
        return text.toUtf8();
    QStringEncoder encoder("GBK");
    return encoder.isValid() ? QByteArray(encoder(text)) : text.toLocal8Bit();
}

} // namespace qarna
