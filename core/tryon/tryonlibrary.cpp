/*
 * Stores fabric and model pictures in the workspace, records them in the Fabric and ModelEx
 * tables, and turns stored relative names into workspace paths. Fabric names are kept in the
 * database with backslashes, and resolveStoredPath gives them forward slashes before any file is
 * saved or looked up. AddFabric writes its files before inserting the record, while AddModel
 * inserts first because its file is named by the new id. Every picture goes through savePicture,
 * which throws instead of returning a flag.
 */
#include "core/tryon/tryonlibrary.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QUuid>

namespace qarna {

namespace {

void savePicture(const QImage &picture, const QString &path, const char *format)
{
    // The target folder, such as fabrics/ or LeftImg/, may not exist yet in a new workspace, and
    // saving into a missing folder would fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!picture.save(path, format))
        throw Exception(QStringLiteral("EFCreateError"),
                        Tx(QStringLiteral("无法保存图片 %1")).arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString modelPhotoFile()
{
    return QStringLiteral("Images/BR130");
}

QString modelMaskFile()
{
    return QStringLiteral("Images/BR130mask.bmp");
}

QString regionFile()
{
    return QStringLiteral("WeaveImage/vssver.scc");
}

QString resolveStoredPath(const QString &appPath, const QString &stored)
{
    // Example: appPath "/w" and stored " fabrics\a.bmp" give "/w/fabrics/a.bmp"; an absolute
    // stored path is only trimmed and given forward slashes.
    QString path = stored.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::isRelativePath(path) ? QDir(appPath).filePath(path) : path;
}

int AddFabric(QSqlDatabase &db, const QString &appPath, const QImage &picture)
{
    if (picture.isNull())
        throw Exception(QStringLiteral("EInvalidGraphic"), Tx(QStringLiteral("面料图片是空的")));
    // Id128 gives 32 hex digits without braces or dashes, so the text can be used directly as a
    // file name.
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    const QImage full = picture.convertToFormat(QImage::Format_RGB888);
    const QString trueFile = QStringLiteral("fabrics\\") + name + QStringLiteral(".bmp");
    QString showFile = trueFile;
    // Pictures larger than a thumbnail get one cut from their top-left corner.
    if (full.width() >= 89 && full.height() > 130) {
        // A 89 x 131 picture gets its 88 x 130 corner saved as <name>_s.bmp; a 200 x 130 one gets
        // no thumbnail, and both columns then name the same file.
        showFile = QStringLiteral("fabrics\\") + name + QStringLiteral("_s.bmp");
        savePicture(full.copy(0, 0, 88, 130), resolveStoredPath(appPath, showFile), "BMP");
    }
    // Both files are written before the insert, so a failed save throws before any record exists.
    savePicture(full, resolveStoredPath(appPath, trueFile), "BMP");
    QSqlQuery query(db);
    return insertReturningId(query,
                             QStringLiteral("insert into Fabric(TrueFilePath, Showfilepath) values(?, ?)"),
                             {trueFile, showFile}, QStringLiteral("id"));
}

QString fabricPictureFile(QSqlDatabase &db, const QString &appPath, int id)
{
    QSqlQuery query(db);
    execBound(query, QStringLiteral("select TrueFilePath from Fabric where id = ?"), {id});
    if (!query.next())
        return {};
    return resolveStoredPath(appPath, query.value(0).toString());
}

int AddModel(QSqlDatabase &db, const QString &appPath, const QString &name, const QImage &photo)
{
    QSqlQuery query(db);
    const int id = insertReturningId(
        query,
        QStringLiteral("insert into ModelEx(ModelName, CreateDate, AvgDegree) values(?, ?, ?)"),
        {name, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 0.0},
        QStringLiteral("id"));
    // The photo is stretched to 88 x 130 whatever its aspect ratio.
    const QImage thumbnail = photo.scaled(88, 130, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888);
    savePicture(thumbnail, QDir(appPath).filePath(QStringLiteral("LeftImg/%1.jpg").arg(id)), "JPG");
    return id;
}

} // namespace qarna
