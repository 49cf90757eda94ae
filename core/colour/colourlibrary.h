#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace qarna {

// A colour standard of the mill's colour library (table ColorLib).
struct TLibraryColour
{
    int Id = 0;
    QString Code;
    QString Name;
    QColor Color;
    QString Source;
    QString Note;
};

struct TNearColour
{
    TLibraryColour Colour;
    double DeltaE = 0; // CIEDE2000
};

// Colours whose code or name contains search (all for an empty one), by code.
QList<TLibraryColour> ListColours(QSqlQuery &query, const QString &search = {});
// The count library colours nearest to color by CIEDE2000, nearest first.
QList<TNearColour> NearestColours(QSqlQuery &query, const QColor &color, int count = 5);

// Reads CSV rows "code,name,R,G,B" or "code,name,#RRGGBB" (a first line of column names is
// skipped) and adds them to the library in one transaction, with source as their source.
// A bad row throws Exception naming its line, and nothing is added. Returns the rows added.
int ImportColoursCsv(QSqlDatabase &db, const QByteArray &csv, const QString &source);
// The library as CSV, "code,name,R,G,B" with a header line, UTF-8.
QByteArray ExportColoursCsv(QSqlQuery &query);

// The code handed to a yarn's colour name: a textile code ending in TCX ends in CX, one ending
// in TPX ends in X; others are unchanged.
QString HandedColourCode(const QString &code);

// A small set of colours of our own for a new library.
void SeedDemoColours(QSqlDatabase &db);

} // namespace qarna
