/*
 * Maps a garment model id to its files in the workspace and moves a model between those files, the
 * database and memory. GarmentModelFiles gives the paths that SaveGarmentModel writes to and
 * LoadGarmentModel reads from. AddGarmentModel checks the incoming photograph, mask and region
 * file, then creates the record and writes the files inside one transaction. LoadGarmentModel also
 * points a TShowDesign at the region file and hashes the three files into a fingerprint. Failures
 * are raised as Exception, with a localized message that names the file.
 */
#include "core/tryon/garmentmodels.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/localtext.h"
#include "core/fabric/imagelab.h"
#include "core/tryon/showdesign.h"
#include "core/tryon/tryonlibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qarna {

namespace {

void saveImage(const QImage &image, const QString &path, const char *format)
{
    // The model's folder is created first, because QImage::save does not create missing
    // directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format))
        throw Exception(QStringLiteral("EFCreateError"),
                        Tx(QStringLiteral("无法保存图片 %1")).arg(QDir::toNativeSeparators(path)));
}

void hashFile(QCryptographicHash &hash, const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    // The 0x1f byte marks where each file ends, so bytes moved from the end of one file to the
    // start of the next still change the hash. A file that cannot be opened adds only this byte.
    hash.addData(QByteArrayView("\x1f", 1));
}

} // namespace

TGarmentModelFiles GarmentModelFiles(const QString &appPath, int id)
{
    const QDir root(appPath);
    const QString folder = QStringLiteral("Images/models/%1/").arg(id);
    TGarmentModelFiles files{root.filePath(folder + QStringLiteral("photo")),
                             root.filePath(folder + QStringLiteral("mask.bmp")),
                             root.filePath(folder + QStringLiteral("regions")),
                             root.filePath(QStringLiteral("LeftImg/%1.jpg").arg(id))};
    // Falls back only for model 1, and only when its folder has no photograph but the older
    // single-model photograph exists. The thumbnail path stays LeftImg/1.jpg either way.
    if (id == 1 && !QFileInfo::exists(files.Photo) && QFileInfo::exists(root.filePath(modelPhotoFile()))) {
        files.Photo = root.filePath(modelPhotoFile());
        files.Mask = root.filePath(modelMaskFile());
        files.Regions = root.filePath(regionFile());
    }
    return files;
}

void SaveGarmentModel(const QString &appPath, int id, const QImage &photo, const QImage &mask,
                      const QString &regionText)
{
    const TGarmentModelFiles files = GarmentModelFiles(appPath, id);
    // Converting to RGB888 makes the bitmaps 24-bit whatever the format of the image passed in.
    saveImage(photo.convertToFormat(QImage::Format_RGB888), files.Photo, "BMP");
    saveImage(mask.convertToFormat(QImage::Format_RGB888), files.Mask, "BMP");
    QFile regions(files.Regions);
    // A negative write result means the GBK bytes could not be written.
    if (!regions.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || regions.write(encodeText(regionText, TTextEncoding::Gbk)) < 0)
        throw Exception(QStringLiteral("EFCreateError"),
                        Tx(QStringLiteral("无法写入部位文件 %1")).arg(QDir::toNativeSeparators(files.Regions)));
}

int AddGarmentModel(QSqlDatabase &db, const QString &appPath, const QString &name,
                    const QString &photoFile, const QString &maskFile, const QString &regionsFile)
{
    const QImage photo = TImageLab::ReadPicture(photoFile, Tx(QStringLiteral("模特照片")));
    const QImage mask = TImageLab::ReadPicture(maskFile, Tx(QStringLiteral("模特蒙版")));
    if (photo.size() != mask.size())
        throw Exception(QStringLiteral("EInvalidGraphic"),
                        Tx(QStringLiteral("照片 (%1×%2) 和蒙版 (%3×%4) 大小不同"))
                            .arg(photo.width()).arg(photo.height()).arg(mask.width()).arg(mask.height()));
    // A throwaway TShowDesign loads the region file so it is checked before anything is written.
    // The caller's design is never touched here.
    TShowDesign check;
    check.ConfigPath = regionsFile;
    check.LoadRegions();
    QFile regions(regionsFile);
    if (!regions.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("EFOpenError"),
                        Tx(QStringLiteral("无法读取部位文件 %1")).arg(QDir::toNativeSeparators(regionsFile)));
    // The bytes are read before the transaction so the copy keeps them exactly, without decoding.
    const QByteArray regionBytes = regions.readAll();
    // Stays 0 until AddModel returns, so the catch block removes files only once a record id
    // exists.
    int id = 0;
    try {
        inTransaction(db, [&] {
            id = AddModel(db, appPath, name, photo);
            const TGarmentModelFiles files = GarmentModelFiles(appPath, id);
            saveImage(photo.convertToFormat(QImage::Format_RGB888), files.Photo, "BMP");
            saveImage(mask.convertToFormat(QImage::Format_RGB888), files.Mask, "BMP");
            // The region file is kept byte for byte, in the encoding it came in.
            QFile copy(files.Regions);
            // Comparing against the size also treats a short write as a failure.
            if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(regionBytes) != regionBytes.size())
                throw Exception(QStringLiteral("EFCreateError"),
                                Tx(QStringLiteral("无法写入部位文件 %1")).arg(QDir::toNativeSeparators(files.Regions)));
        });
    } catch (...) {
        // The record is gone with the transaction; its files go too.
        if (id > 0) {
            // Removes the whole folder that holds the photograph, together with anything already
            // written into it.
            QDir(QFileInfo(GarmentModelFiles(appPath, id).Photo).absolutePath()).removeRecursively();
            QFile::remove(GarmentModelFiles(appPath, id).Thumbnail);
        }
        // Rethrown unchanged, so the caller sees the original error.
        throw;
    }
    return id;
}

TGarmentModel LoadGarmentModel(const QString &appPath, int id, TShowDesign &design)
{
    const TGarmentModelFiles files = GarmentModelFiles(appPath, id);
    TGarmentModel model;
    model.Id = id;
    model.Photo = TImageLab::ReadPicture(files.Photo, Tx(QStringLiteral("模特照片")));
    model.Mask = TImageLab::ReadPicture(files.Mask, Tx(QStringLiteral("模特蒙版")));
    if (model.Photo.size() != model.Mask.size())
        throw Exception(QStringLiteral("EInvalidGraphic"),
                        Tx(QStringLiteral("模特 %1 的照片 (%2×%3) 和蒙版 (%4×%5) 大小不同"))
                            .arg(id).arg(model.Photo.width()).arg(model.Photo.height())
                            .arg(model.Mask.width()).arg(model.Mask.height()));
    // The old path is kept so that a failed LoadRegions leaves design pointing where it did
    // before.
    const QString previous = design.ConfigPath;
    design.ConfigPath = files.Regions;
    try {
        design.LoadRegions();
    } catch (...) {
        design.ConfigPath = previous;
        throw;
    }
    // AppPath is set only after the regions have loaded.
    design.AppPath = appPath;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The fingerprint covers photograph, mask and regions in that order; a change to any one of
    // them changes the SHA-1 result.
    for (const QString &path : {files.Photo, files.Mask, files.Regions})
        hashFile(hash, path);
    model.Fingerprint = hash.result();
    return model;
}

} // namespace qarna
