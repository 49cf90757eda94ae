#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qarna {

class TShowDesign;

// What one dressing was asked for, as the stored result's name spells it.
struct TTryOnRequest
{
    int ModelIndex = 0;
    QString FabricKey; // the fabric's tag when it came from a file, else its list index
    QString StretchText; // the reduction factor as typed
    int Brightness = 100;
    bool Quick = false;
    bool Clearly = true;
};

// "6and2and3.5and100and0and1.bmp": model, fabric, reduction, brightness, quick, clearly.
QString ResultFileName(const TTryOnRequest &request);

// Everything a whole dressing depends on beyond its name: the model's files, the fabric's
// pixels, and per region whether it is used, its rotation, pattern offset and own fabric file.
QByteArray TryOnInputsHash(const QByteArray &modelFingerprint, const QImage &fabric,
                           const TShowDesign &design);

// Dressed pictures kept in a folder (tempimages/) under their request's name, each with the hash
// of its inputs beside it ("<name>.hash"); a picture whose inputs changed is never handed out.
class TTryOnResults
{
public:
    explicit TTryOnResults(QString folder);

    // The stored picture of name when it was made from these inputs; null otherwise.
    QImage Find(const QString &name, const QByteArray &inputsHash) const;
    // Stores the picture; false when the folder or a file cannot be written (the dressing
    // itself stands, it is only made again next time).
    bool Store(const QString &name, const QByteArray &inputsHash, const QImage &picture) const;

private:
    QString m_folder;
};

} // namespace qarna
