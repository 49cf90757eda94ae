/*
 * Reads, edits, imports and exports the ColorLib table of named colours. Reads go through
 * ListColours, which maps rows in kColumns order with colourOf, and NearestColours ranks that list
 * by CIEDE2000. CSV import runs from bytes through csvText (UTF-8 or GBK) and csvFields into
 * ParseColoursCsv, which rejects the whole file at its first bad line. ImportColoursCsv then
 * updates or inserts each row by code in one transaction. Export writes the same code,name,R,G,B
 * shape that the importer reads back, header included.
 */
#include "core/colour/colourlibrary.h"

#include "core/app/inputfile.h"
#include "core/app/names.h"

#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/colour/colourdifference.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace qarna {

namespace {

TLibraryColour colourOf(QSqlQuery &query)
{
    TLibraryColour colour;
    // The value indices follow the order of kColumns, so changing either one breaks the other.
    colour.Id = query.value(0).toInt();
    colour.Code = query.value(1).toString();
    colour.Name = query.value(2).toString();
    colour.Color = colorFromRef(quint32(query.value(3).toLongLong()));
    colour.Source = query.value(4).toString();
    colour.Note = query.value(5).toString();
    return colour;
}

const QString kColumns = QStringLiteral("id, code, name, color, source, note");

// One CSV line into fields: commas separate, double quotes keep commas, "" is one quote.
QStringList csvFields(const QString &line)
{
    // Every field is trimmed when it closes, quoted or not, and an empty line yields one empty
    // field. A quote in mid-field toggles quoting, so a"b,c"d reads as the single field ab,cd.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    return fields;
}

QString csvField(const QString &text)
{
    // Only fields that need it are quoted: a,b becomes "a,b", and each inner quote is doubled.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

Exception lineError(int line, const QString &what)
{
    return Exception(QStringLiteral("EColourImport"), Tx(QStringLiteral("第 %1 行：%2，没有导入任何颜色")).arg(line).arg(what));
}

// Codes and names are shown in lists, messages and on the terminal: bounded, and without
// characters that would steer a terminal or break a line.
void checkCodeAndName(const QString &code, const QString &name, int line)
{
    if (code.size() > kMaxColourCodeLength)
        throw lineError(line, Tx(QStringLiteral("编号太长（%1 个字符，最多 %2 个）")).arg(code.size()).arg(kMaxColourCodeLength));
    if (name.size() > kMaxColourNameLength)
        throw lineError(line, Tx(QStringLiteral("名称太长（%1 个字符，最多 %2 个）")).arg(name.size()).arg(kMaxColourNameLength));
    if (HasControlCharacter(code) || HasControlCharacter(name))
        throw lineError(line, Tx(QStringLiteral("编号或名称中有控制字符")));
}

// The text of a CSV file: UTF-8 when it is valid UTF-8, else GBK.
QString csvText(const QByteArray &csv)
{
    // Stateless decoding treats the buffer as one whole, so hasError covers every byte of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(csv);
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
        // When no GBK decoder can be made, isValid is false and the file is rejected.
        text = gbk.isValid() ? gbk.decode(csv) : QString();
        // A byte GBK does not know decodes as U+FFFD, which no GBK text holds.
        if (!gbk.isValid() || gbk.hasError() || text.contains(QChar::ReplacementCharacter))
            throw Exception(
                QStringLiteral("EColourImport"),
                Tx(QStringLiteral("文件既不是 UTF-8 也不是 GBK 文本，没有导入任何颜色")));
    }
    // The byte order mark is dropped after decoding, so it does not stick to the first field of
    // the header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A column names the colour's part ("R", "颜色") rather than giving it when it holds no digit
// and no hexadecimal colour.
bool holdsColourValue(const QString &field)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    static const QRegularExpression hex(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
    // "R" and "code" count as names. "120", "B2" (it has a digit) and "ff0000" count as values.
    return field.contains(digit) || hex.match(field).hasMatch();
}

bool isHeader(const QStringList &fields)
{
    // A line of fewer than three fields is never a header; it is read as data and fails the column
    // check.
    if (fields.size() < 3)
        return false;
    return std::none_of(fields.begin() + 2, fields.end(), holdsColourValue);
}

QColor colourFields(const QStringList &fields, int line)
{
    if (fields.size() == 3) {
        const QString hex = fields[2].startsWith(u'#') ? fields[2] : u'#' + fields[2];
        const QColor color = QColor::fromString(hex);
        // The length check rejects short forms such as #fff, which QColor would accept.
        if (hex.size() != 7 || !color.isValid())
            throw lineError(line, Tx(QStringLiteral("颜色“%1”应为 #RRGGBB")).arg(fields[2]));
        return color;
    }
    if (fields.size() != 5)
        throw lineError(line, Tx(QStringLiteral("应有 编号,名称,R,G,B 或 编号,名称,#RRGGBB，现有 %1 列")).arg(fields.size()));
    int rgb[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        // Fields arrive trimmed; "12.5", "" and "300" all fail here.
        rgb[k] = fields[2 + k].toInt(&ok);
        if (!ok || rgb[k] < 0 || rgb[k] > 255)
            throw lineError(line, Tx(QStringLiteral("“%1”不是 0 到 255 的整数")).arg(fields[2 + k]));
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace

QList<TLibraryColour> ListColours(QSqlQuery &query, const QString &search)
{
    // Code and name share the same pattern, and ordering by code, then id, keeps the list in a
    // stable order.
    const QString pattern = LikePattern(search.trimmed());
    execBound(query,
              QStringLiteral("select %1 from ColorLib where %2 or %3 order by code, id")
                  .arg(kColumns, likeIgnoringCase(QStringLiteral("code")),
                       likeIgnoringCase(QStringLiteral("name"))),
              {pattern, pattern});
    QList<TLibraryColour> colours;
    while (query.next())
        colours.append(colourOf(query));
    // finish releases the result set, so the caller can reuse the query.
    query.finish();
    return colours;
}

QList<TNearColour> NearestColours(QSqlQuery &query, const QColor &color, int count)
{
    const TLab target = LabFromRgb(color);
    QList<TNearColour> near;
    // Lab values are computed afresh for every library colour on each call, so the cost grows with
    // the library.
    for (const TLibraryColour &c : ListColours(query))
        near.append({c, DeltaE2000(target, LabFromRgb(c.Color))});
    // stable_sort keeps the code order among equal distances, and a count larger than the library
    // keeps every colour.
    std::stable_sort(near.begin(), near.end(),
                     [](const TNearColour &a, const TNearColour &b) { return a.DeltaE < b.DeltaE; });
    if (near.size() > count)
        near.resize(count);
    return near;
}

QByteArray ReadColoursCsvFile(const QString &path)
{
    return ReadInputFile(path, 16LL * 1024 * 1024, Tx(QStringLiteral("颜色文件")));
}

QList<TLibraryColour> ParseColoursCsv(const QByteArray &csv)
{
    // Lines split on \n alone, and trimming removes the \r of CRLF files. n + 1 counts blank lines
    // too, so reported numbers match the file.
    const QStringList lines = csvText(csv).split(u'\n');
    QList<TLibraryColour> rows;
    QHash<QString, int> lineOfCode;
    bool first = true;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = csvFields(line);
        // Only the first nonblank line may be a header, and that chance is used up even when the
        // line is data.
        if (std::exchange(first, false) && isHeader(fields))
            continue;
        // A missing name field reads as empty through value(1), but a missing code stops the
        // import.
        if (fields.value(0).isEmpty())
            throw lineError(n + 1, Tx(QStringLiteral("编号是空的")));
        checkCodeAndName(fields[0], fields.value(1), n + 1);
        const QColor color = colourFields(fields, n + 1);
        // Codes are compared exactly and case-sensitively; the message names the line where the
        // code first appeared.
        if (lineOfCode.contains(fields[0]))
            throw lineError(n + 1,
                            Tx(QStringLiteral("编号“%1”与第 %2 行重复"))
                                .arg(fields[0])
                                .arg(lineOfCode.value(fields[0])));
        lineOfCode.insert(fields[0], n + 1);
        TLibraryColour row;
        row.Code = fields[0];
        row.Name = fields.value(1);
        row.Color = color;
        rows.append(row);
    }
    return rows;
}

TColourImport ImportColoursCsv(QSqlDatabase &db, const QByteArray &csv, const QString &source)
{
    // The whole file is parsed before the transaction starts, so a bad file changes nothing.
    const QList<TLibraryColour> rows = ParseColoursCsv(csv);
    TColourImport done;
    inTransaction(db, [&] {
        // Counts are reset inside the body, so they start from zero for each run of it.
        done = {};
        QSqlQuery query(db);
        for (const TLibraryColour &row : std::as_const(rows)) {
            // One value list serves both statements, which name their columns in the same order:
            // name, color, source, code.
            const QList<QVariant> values {row.Name, qlonglong(colorToRef(row.Color)), source,
                                          row.Code};
            execBound(query,
                      QStringLiteral("update ColorLib set name = ?, color = ?, source = ?"
                                     " where code = ?"),
                      values);
            // Zero affected rows means the code is new. A known code keeps its id and note, and
            // only its name, colour and source change.
            const bool known = query.numRowsAffected() > 0;
            query.finish();
            if (known) {
                ++done.Updated;
                continue;
            }
            execBound(query,
                      QStringLiteral("insert into ColorLib (name, color, source, code)"
                                     " values (?, ?, ?, ?)"),
                      values);
            ++done.Added;
        }
    });
    return done;
}

void UpdateColour(QSqlQuery &query, const TLibraryColour &colour)
{
    // The code is trimmed before both the duplicate check and the store, so " A1" and "A1"
    // collide.
    const QString code = colour.Code.trimmed();
    if (code.isEmpty())
        throw Exception(QStringLiteral("EColourEdit"), Tx(QStringLiteral("编号不能为空")));
    // id <> ? leaves the colour itself out, so saving with an unchanged code passes.
    execBound(query, QStringLiteral("select name from ColorLib where code = ? and id <> ?"),
              {code, colour.Id});
    const bool taken = query.next();
    const QString other = taken ? query.value(0).toString() : QString();
    query.finish();
    if (taken)
        throw Exception(QStringLiteral("EColourEdit"),
                        Tx(QStringLiteral("编号“%1”已是颜色「%2」的编号")).arg(code, other));
    // Source and note are left as they were.
    execBound(query,
              QStringLiteral("update ColorLib set code = ?, name = ?, color = ? where id = ?"),
              {code, colour.Name.trimmed(), qlonglong(colorToRef(colour.Color)), colour.Id});
    query.finish();
}

void DeleteColour(QSqlQuery &query, int id)
{
    execBound(query, QStringLiteral("delete from ColorLib where id = ?"), {id});
    query.finish();
}

QByteArray ExportColoursCsv(QSqlQuery &query)
{
    QString text = QStringLiteral("code,name,R,G,B\n");
    for (const TLibraryColour &c : ListColours(query))
        text += QStringLiteral("%1,%2,%3,%4,%5\n")
                    .arg(csvField(c.Code), csvField(c.Name))
                    .arg(c.Color.red())
                    .arg(c.Color.green())
                    .arg(c.Color.blue());
    // The header line has no digit, so ParseColoursCsv skips it when the file is imported again.
    return text.toUtf8();
}

QString HandedColourCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    // The match ignores case, so "A12TCX" becomes "A12CX" and "A12tpx" becomes "A12X"; surrounding
    // blanks are always trimmed.
    if (trimmed.endsWith(QStringLiteral("TCX"), Qt::CaseInsensitive))
        return trimmed.chopped(3) + QStringLiteral("CX");
    if (trimmed.endsWith(QStringLiteral("TPX"), Qt::CaseInsensitive))
        return trimmed.chopped(3) + QStringLiteral("X");
    return trimmed;
}

void SeedDemoColours(QSqlDatabase &db)
{
    // Yarn-dyed shirting colours of our own, not any colour system's.
    const QByteArray csv = QStringLiteral(
        "code,name,R,G,B\n"
        "QN-1001,藏青,31,45,84\n"
        "QN-1002,海军蓝,24,38,70\n"
        "QN-1003,宝蓝,32,72,160\n"
        "QN-1004,天蓝,120,170,220\n"
        "QN-1005,浅蓝,150,185,222\n"
        "QN-1006,冰蓝,205,225,240\n"
        "QN-2001,大红,178,34,40\n"
        "QN-2002,酒红,118,28,44\n"
        "QN-2003,粉红,226,150,166\n"
        "QN-2004,玫红,200,50,110\n"
        "QN-3001,墨绿,28,92,60\n"
        "QN-3002,橄榄绿,110,116,60\n"
        "QN-3003,薄荷绿,170,220,190\n"
        "QN-4001,金黄,232,196,64\n"
        "QN-4002,柠檬黄,245,230,90\n"
        "QN-4003,橙色,232,120,40\n"
        "QN-5001,驼色,196,168,120\n"
        "QN-5002,卡其,170,150,100\n"
        "QN-5003,咖啡,100,70,50\n"
        "QN-6001,炭灰,58,58,62\n"
        "QN-6002,中灰,128,128,130\n"
        "QN-6003,银灰,190,192,196\n"
        "QN-7001,米白,246,246,242\n"
        "QN-7002,本白,240,235,220\n"
        "QN-7003,漂白,255,255,255\n"
        "QN-7004,黑,20,20,22\n").toUtf8();
    // The seed goes through the import, so seeding a library that already holds these codes
    // updates them rather than duplicating them.
    ImportColoursCsv(db, csv, QStringLiteral("Qarna 示例"));
}

} // namespace qarna
