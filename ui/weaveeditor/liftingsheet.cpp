#include "ui/weaveeditor/liftingsheet.h"

#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/weave/weavedata.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace qarna {

namespace {

const QString kClass = QStringLiteral("TLiftingSheet");

QList<QStringList> readCsv(const QString &path)
{
    // 128 picks of 24 shafts fit many times over.
    const QString text
        = QString::fromUtf8(ReadInputFile(path, 1024 * 1024, Tx(QStringLiteral("纹板文件"))));
    QList<QStringList> rows;
    for (QString line : text.split(u'\n')) {
        line.remove(u'\r');
        QStringList cells;
        for (const QString &cell : line.split(u','))
            cells << cell.trimmed();
        rows << cells;
    }
    // A final line break does not start a pick.
    while (!rows.isEmpty() && rows.last().join(QString()).isEmpty())
        rows.removeLast();
    return rows;
}

QList<QStringList> readXls(const QString &path)
{
    const void *handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        throw Exception(kClass,
                        Tx(QStringLiteral("无法读取Excel文件 %1，请确认它是.xls格式")).arg(path));
    }
    QList<QStringList> rows;
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
        freexl_close(handle);
        throw Exception(kClass, Tx(QStringLiteral("Excel文件 %1 中没有可读的工作表")).arg(path));
    }
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                cells << QString();
                continue;
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                cells << QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cells << QString::number(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells << QString::fromUtf8(value.value.text_value).trimmed();
                break;
            default:
                cells << QString();
            }
        }
        rows << cells;
    }
    freexl_close(handle);
    return rows;
}

bool raises(const QString &cell)
{
    bool number = false;
    const double value = cell.toDouble(&number);
    return !cell.isEmpty() && !(number && value == 0);
}

// A first row with text but no number in it ("综1,综2,…") names the columns.
bool isHeader(const QStringList &row)
{
    bool text = false;
    for (const QString &cell : row) {
        bool number = false;
        cell.trimmed().toDouble(&number);
        if (number)
            return false;
        text = text || !cell.trimmed().isEmpty();
    }
    return text;
}

} // namespace

QList<QStringList> ReadLiftingSheet(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw Exception(kClass, Tx(QStringLiteral("文件 %1 不存在")).arg(path));
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return readCsv(path);
    return readXls(path);
}

void ApplyLiftingSheet(const QList<QStringList> &sheet, TWeaveData &lifting, int maxShafts,
                       int maxPicks)
{
    const QList<QStringList> rows
        = !sheet.isEmpty() && isHeader(sheet.first()) ? sheet.mid(1) : sheet;
    if (rows.isEmpty())
        throw Exception(kClass, Tx(QStringLiteral("表格中没有纹板行")));
    if (rows.size() > maxPicks || rows.size() > lifting.AllocY())
        throw Exception(kClass,
                        Tx(QStringLiteral("纹板有%1行，最多只能读入%2行"))
                            .arg(rows.size())
                            .arg(std::min(maxPicks, lifting.AllocY())));
    int shafts = 0;
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            if (raises(row[c]))
                shafts = std::max(shafts, int(c) + 1);
    if (shafts > maxShafts || shafts > lifting.AllocX())
        throw Exception(kClass,
                        Tx(QStringLiteral("纹板用到第%1列，最多只能有%2页综"))
                            .arg(shafts)
                            .arg(std::min(maxShafts, lifting.AllocX())));
    lifting.Clear();
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size() && c < shafts; ++c)
            if (raises(rows[r][c]))
                lifting.SetCell(int(c), int(r), 1);
    lifting.WeaveX = std::max(1, shafts);
    lifting.WeaveY = int(rows.size());
}

} // namespace qarna
