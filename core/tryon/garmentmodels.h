#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QSqlDatabase;

namespace qarna {

class TShowDesign;

// Where a garment model lives in the workspace: Images/models/<id>/ holds the photograph
// ("photo", a 24-bit bitmap), its mask ("mask.bmp") and its region file ("regions"); the list
// shows the thumbnail LeftImg/<id>.jpg. A workspace made before models had folders keeps its one
// model as Images/BR130 with WeaveImage/vssver.scc: that model is found as model 1.
struct TGarmentModelFiles
{
    QString Photo;
    QString Mask;
    QString Regions;
    QString Thumbnail;
};

TGarmentModelFiles GarmentModelFiles(const QString &appPath, int id);

// Writes a model's photograph, mask and region file (GBK, as region files are) into its folder
// (the thumbnail is written with its record); throws Exception naming the file that cannot be
// written.
void SaveGarmentModel(const QString &appPath, int id, const QImage &photo, const QImage &mask,
                      const QString &regionText);

// Adds a model from a photograph, its mask and its region file: all three are checked first (the
// pictures readable and of one size, the region file loading), then the ModelEx record with its
// thumbnail and the model's folder are made. Returns the new id; throws Exception naming what is
// wrong, and then nothing is added.
int AddGarmentModel(QSqlDatabase &db, const QString &appPath, const QString &name,
                    const QString &photoFile, const QString &maskFile, const QString &regionsFile);

// A model ready to dress: its pictures and a fingerprint of its files, so that a stored result
// made from other files is never taken for one of these.
struct TGarmentModel
{
    int Id = 0;
    QImage Photo;
    QImage Mask;
    QByteArray Fingerprint;
};

// Loads model id's pictures and its regions into design (ConfigPath set to its region file).
// Throws Exception naming the missing or unreadable file; design keeps its regions then.
TGarmentModel LoadGarmentModel(const QString &appPath, int id, TShowDesign &design);

} // namespace qarna
