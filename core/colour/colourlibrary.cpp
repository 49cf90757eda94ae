#include "core/colour/colourlibrary.h"

#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/colour/colourdifference.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace qarna {

namespace {

TLibraryColour colourOf(QSqlQuery &query)
{
    TLibraryColour colour;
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

QColor colourFields(const QStringList &fields, int line)
{
    if (fields.size() == 3) {
        const QString hex = fields[2].startsWith(u'#') ? fields[2] : u'#' + fields[2];
        const QColor color = QColor::fromString(hex);
        if (hex.size() != 7 || !color.isValid())
            throw lineError(line, Tx(QStringLiteral("颜色“%1”应为 #RRGGBB")).arg(fields[2]));
        return color;
    }
    if (fields.size() != 5)
        throw lineError(line, Tx(QStringLiteral("应有 编号,名称,R,G,B 或 编号,名称,#RRGGBB，现有 %1 列")).arg(fields.size()));
    int rgb[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        rgb[k] = fields[2 + k].toInt(&ok);
        if (!ok || rgb[k] < 0 || rgb[k] > 255)
            throw lineError(line, Tx(QStringLiteral("“%1”不是 0 到 255 的整数")).arg(fields[2 + k]));
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace

QList<TLibraryColour> ListColours(QSqlQuery &query, const QString &search)
{
    const QString pattern = u'%' + search.trimmed() + u'%';
    execBound(query,
              QStringLiteral("select %1 from ColorLib where %2 or %3 order by code, id")
                  .arg(kColumns, likeIgnoringCase(QStringLiteral("code")),
                       likeIgnoringCase(QStringLiteral("name"))),
              {pattern, pattern});
    QList<TLibraryColour> colours;
    while (query.next())
        colours.append(colourOf(query));
    query.finish();
    return colours;
}

QList<TNearColour> NearestColours(QSqlQuery &query, const QColor &color, int count)
{
    const TLab target = LabFromRgb(color);
    QList<TNearColour> near;
    for (const TLibraryColour &c : ListColours(query))
        near.append({c, DeltaE2000(target, LabFromRgb(c.Color))});
    std::stable_sort(near.begin(), near.end(),
                     [](const TNearColour &a, const TNearColour &b) { return a.DeltaE < b.DeltaE; });
    if (near.size() > count)
        near.resize(count);
    return near;
}

int ImportColoursCsv(QSqlDatabase &db, const QByteArray &csv, const QString &source)
{
    QString text = QString::fromUtf8(csv);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    struct Row
    {
        QString code;
        QString name;
        QColor color;
    };
    QList<Row> rows;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = csvFields(line);
        // A first line of column names.
        if (rows.isEmpty() && n == 0 && fields.size() >= 3) {
            bool number = false;
            fields.last().toInt(&number);
            if (!number && !fields.last().startsWith(u'#'))
                continue;
        }
        if (fields.value(0).isEmpty())
            throw lineError(n + 1, Tx(QStringLiteral("编号是空的")));
        rows.append({fields[0], fields.value(1), colourFields(fields, n + 1)});
    }
    inTransaction(db, [&] {
        QSqlQuery query(db);
        for (const Row &row : std::as_const(rows))
            execBound(query, QStringLiteral("insert into ColorLib (code, name, color, source) values (?, ?, ?, ?)"),
                      {row.code, row.name, qlonglong(colorToRef(row.color)), source});
    });
    return int(rows.size());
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
    return text.toUtf8();
}

QString HandedColourCode(const QString &code)
{
    const QString trimmed = code.trimmed();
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
    ImportColoursCsv(db, csv, QStringLiteral("Qarna 示例"));
}

} // namespace qarna
