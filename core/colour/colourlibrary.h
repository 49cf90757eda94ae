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

// What an import did: colours new to the library and colours whose code it had already.
struct TColourImport
{
    int Added = 0;
    int Updated = 0;
};

// Reads CSV rows "code,name,R,G,B" or "code,name,#RRGGBB" in UTF-8 (with or without a
// byte-order mark) or GBK (a file that is not UTF-8, as Excel writes it on a Chinese system).
// Only a first line with no number in its colour columns names the columns and is skipped. A
// code the library has already takes the row's name and colour; others are added; all with
// source as their source, in one transaction. A bad row, or a code a second time, throws
// Exception naming its line, and nothing changes.
TColourImport ImportColoursCsv(QSqlDatabase &db, const QByteArray &csv, const QString &source);
// The rows of such a file as the import takes them (code, name, colour), without a library;
// throws as the import does.
QList<TLibraryColour> ParseColoursCsv(const QByteArray &csv);
// Longest code and name of a library colour; longer ones, and control characters in them, are
// refused by the import with their line.
constexpr int kMaxColourCodeLength = 64;
constexpr int kMaxColourNameLength = 200;
// A colour CSV file's bytes, read as every input file is: a regular file of at most 16 MB (a
// mill's standards are a few hundred kilobytes); Exception names the file otherwise.
QByteArray ReadColoursCsvFile(const QString &path);
// Gives library colour colour.Id the code, name and colour of colour. Throws Exception, with
// nothing changed, when the code is empty or another library colour has it.
void UpdateColour(QSqlQuery &query, const TLibraryColour &colour);
void DeleteColour(QSqlQuery &query, int id);
// The library as CSV, "code,name,R,G,B" with a header line, UTF-8.
QByteArray ExportColoursCsv(QSqlQuery &query);

// The code handed to a yarn's colour name: a textile code ending in TCX ends in CX, one ending
// in TPX ends in X; others are unchanged.
QString HandedColourCode(const QString &code);

// A small set of colours of our own for a new library.
void SeedDemoColours(QSqlDatabase &db);

} // namespace qarna
