#pragma once

#include <QImage>
#include <QSqlDatabase>
#include <QString>

namespace qarna {

// Files of the try-on model, relative to the workspace.
QString modelPhotoFile(); // "Images/BR130", a 24-bit bitmap without extension
QString modelMaskFile(); // the mask the workbench lays over the photograph
QString regionFile(); // "WeaveImage/vssver.scc"

// A stored relative name ("fabrics\x.bmp", as libraries made on Windows hold them) as a path
// inside the workspace.
QString resolveStoredPath(const QString &appPath, const QString &stored);

// Adds a fabric picture to the swatch library: saves it as fabrics/<GUID>.bmp, with a thumbnail
// of its top-left 88 x 130 pixels as <GUID>_s.bmp when it is larger than that, and appends the
// Fabric record. Returns the new id. Throws Exception on failure.
int AddFabric(QSqlDatabase &db, const QString &appPath, const QImage &picture);

// The full-size picture of a Fabric record, or an empty text when there is no such record.
QString fabricPictureFile(QSqlDatabase &db, const QString &appPath, int id);

// Appends a ModelEx record and saves its 88 x 130 thumbnail as LeftImg/<id>.jpg. Returns the id.
int AddModel(QSqlDatabase &db, const QString &appPath, const QString &name, const QImage &photo);

} // namespace qarna
