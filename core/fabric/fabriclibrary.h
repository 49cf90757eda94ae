#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

namespace qarna {

// The fabrics of the library as its finders list them. Every value reaches SQL as a bound
// parameter; failures throw Exception with the driver's text.

// One fabric of a chapter; its sample picture is read when it is shown (LoadSamplePicture).
struct TChapterFabric
{
    int TexId = 0;
    QString TexName;
};

// The browser's orders: 0 系统默认 (id), 1 创建时间逆序 (newest id first), 2 编号顺序, 3 编号逆序.
// An empty chapterId lists the fabrics of no library set (（不分库）, or a set no longer there).
QList<TChapterFabric> ListChapterFabrics(QSqlQuery &query, const QString &chapterId, int order);
// The stored sample picture (JPEG) of a fabric; empty when there is none.
QByteArray LoadSamplePicture(QSqlQuery &query, int texId);

// Deletes a fabric with its yarn assignment and its process data, in one transaction. The
// weave and yarn rows stay: other fabrics may use them.
void DeleteFabric(QSqlDatabase &db, int texId);
// A fabric's number is how it is found again: an empty one is refused (Exception).
void RenameFabric(QSqlQuery &query, int texId, const QString &name);

struct TFoundFabric
{
    QString TexName;
    int TexId = 0;
};
// Fabrics whose number contains part (all of them for an empty part), by id.
QList<TFoundFabric> FindFabrics(QSqlQuery &query, const QString &part);

// The filters of the process data query; empty texts filter nothing.
struct TTechnicFilter
{
    QString ChapterId; // empty: every chapter
    bool WithoutChapter = false; // only fabrics of no library set (（不分库）)
    QString TexName;
    QString Product;
    QString CustomerNo;
    QString WarpDensity;
    QString WeftDensity;
    QDate Begin;
    QDate End; // the whole end day is included
    int Limit = 0; // 0: every row
};

struct TTechnicRow
{
    QString TexName;
    QString CustomerNo;
    QString Product;
    QString FinishedDensities; // per inch, warp*weft
    QString Contract;
    QString Production;
    QString CreateDate;
    int TexId = 0;
};

// Fabrics with process data designed in the date range, newest fabric first.
QList<TTechnicRow> QueryTechnic(QSqlQuery &query, const TTechnicFilter &filter);

// The library fabrics that use a row, by name (then id), for a refusal that names them: as
// their weave (a Weaves row), as their weave matrix (a WeaveData row), as a fancy yarn, or as
// members of a library set.
QStringList FabricsUsingWeave(QSqlQuery &query, int weaveId);
QStringList FabricsUsingWeaveMatrix(QSqlQuery &query, int weaveDataId);
QStringList FabricsUsingYarn(QSqlQuery &query, int yarnId);
QStringList FabricsInChapter(QSqlQuery &query, const QString &chapterId);
// "SX-2101, SX-2102 …" : the first names and how many more there are.
QString NamesText(const QStringList &names);

} // namespace qarna
