/*
 * Names dressed try-on pictures after their request, fingerprints everything they were made from,
 * and keeps them in a folder with that fingerprint beside each picture. A caller builds the name
 * with ResultFileName and the hash with TryOnInputsHash, then calls Find; on a null picture it
 * dresses anew and passes the result to Store. A picture is only returned while its .hash stamp
 * holds exactly the current hash.
 */
#include "core/tryon/tryonresults.h"

#include "core/tryon/showdesign.h"
#include "core/tryon/tryonlibrary.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qarna {

QString ResultFileName(const TTryOnRequest &r)
{
    // The two-argument arg fills %2 and %3 in one pass, so a '%' inside FabricKey is not taken as
    // a marker for StretchText.
    return QStringLiteral("%1and%2and%3and%4and%5and%6.bmp")
        .arg(r.ModelIndex)
        .arg(r.FabricKey, r.StretchText)
        .arg(r.Brightness)
        .arg(r.Quick ? 1 : 0)
        .arg(r.Clearly ? 1 : 0);
}

QByteArray TryOnInputsHash(const QByteArray &modelFingerprint, const QImage &fabric,
                           const TShowDesign &design)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(modelFingerprint);
    const QImage pixels = fabric.convertToFormat(QImage::Format_RGB888);
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        // Width and height go in first, so two pictures with the same bytes but different shapes
        // hash differently.
        out << pixels.width() << pixels.height();
    }
    hash.addData(header);
    // Only width*3 bytes of each row are hashed, because RGB888 scanlines are padded to 4 bytes
    // and the padding is not part of the picture.
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(pixels.constScanLine(y)),
                                    qsizetype(pixels.width()) * 3));
    QByteArray regions;
    {
        QDataStream out(&regions, QIODevice::WriteOnly);
        // Regions are numbered from 1 to RegionCount.
        for (int n = 1; n <= design.RegionCount; ++n) {
            const TShowPanel &region = design.Region(n);
            out << region.IsUsed << region.LayerColors << design.RegionOffset(n);
            const QString own = design.RegionFabric(n);
            out << own;
            // A region's own fabric file may be replaced under the same name.
            const QFileInfo info(resolveStoredPath(design.AppPath, own));
            if (!own.isEmpty())
                out << info.size() << info.lastModified().toMSecsSinceEpoch();
        }
    }
    hash.addData(regions);
    return hash.result().toHex();
}

TTryOnResults::TTryOnResults(QString folder) : m_folder(std::move(folder)) {}

QImage TTryOnResults::Find(const QString &name, const QByteArray &inputsHash) const
{
    const QDir dir(m_folder);
    QFile stamp(dir.filePath(name + QStringLiteral(".hash")));
    if (!stamp.open(QIODevice::ReadOnly) || stamp.readAll().trimmed() != inputsHash)
        return {};
    QImage picture(dir.filePath(name), "BMP");
    return picture;
}

bool TTryOnResults::Store(const QString &name, const QByteArray &inputsHash, const QImage &picture) const
{
    if (!QDir().mkpath(m_folder))
        return false;
    const QDir dir(m_folder);
    // The old stamp goes first and the new one last: a half-written pair never matches.
    QFile::remove(dir.filePath(name + QStringLiteral(".hash")));
    // QSaveFile writes to a temporary file and only replaces the picture on commit, so a failed
    // save leaves no partial bitmap under the name.
    QSaveFile image(dir.filePath(name));
    if (!image.open(QIODevice::WriteOnly) || !picture.save(&image, "BMP") || !image.commit())
        return false;
    QSaveFile stamp(dir.filePath(name + QStringLiteral(".hash")));
    return stamp.open(QIODevice::WriteOnly) && stamp.write(inputsHash) == inputsHash.size()
        && stamp.commit();
}

} // namespace qarna
