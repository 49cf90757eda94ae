/*
 * Gives tests a temporary workspace that throws if its folder cannot be made, byte file helpers,
 * GBK encoding and the path of the shipped English texts.
 */
#include "support/testsupport.h"

#include "core/app/localtext.h"

#include <QFile>
#include <QFileInfo>

namespace qarna::test {

TempWorkspace::TempWorkspace()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first; a short write counts as a failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray toGbk(const QString &text)
{
    return encodeText(text, TTextEncoding::Gbk);
}

QString shippedLanguageFile()
{
    // The path is built from the build-time QARNA_TEST_DATA folder.
    return QDir(QStringLiteral(QARNA_TEST_DATA "/../../resources")).filePath(QStringLiteral("English.ini"));
}

} // namespace qarna::test
