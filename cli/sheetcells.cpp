#include "cli/clicommand.h"

#include "core/app/interfacetexts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <freexl.h>

namespace qarna::cli {

namespace {

// The first worksheet's cell texts, row by row; empty with why when the file cannot be read.
// libfreexl reads outside memory on some malformed files, which is why this runs in a process
// of its own for the program.
QJsonArray xlsCells(const QString &path, QString &why)
{
    const void *handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        why = Tx(QStringLiteral("无法读取Excel文件 %1，请确认它是.xls格式")).arg(path);
        return {};
    }
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
        freexl_close(handle);
        why = Tx(QStringLiteral("Excel文件 %1 中没有可读的工作表")).arg(path);
        return {};
    }
    // A lifting plan is at most a few hundred rows: a sheet claiming millions is no plan.
    rowCount = std::min(rowCount, 4096u);
    colCount = std::min<unsigned short>(colCount, 256);
    QJsonArray rows;
    for (unsigned int r = 0; r < rowCount; ++r) {
        QJsonArray cells;
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                cells.append(QString());
                continue;
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                cells.append(QString::number(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                cells.append(QString::number(value.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells.append(QString::fromUtf8(value.value.text_value).trimmed());
                break;
            default:
                cells.append(QString());
            }
        }
        rows.append(cells);
    }
    freexl_close(handle);
    return rows;
}

} // namespace

int readSheetCells(TCliContext &ctx, const QStringList &args)
{
    if (args.size() != 1 || !QFileInfo(args[0]).isFile()) {
        ctx.err << Tx(QStringLiteral("文件 %1 不存在")).arg(args.value(0)) << '\n';
        return kExitFailure;
    }
    QString why;
    const QJsonArray rows = xlsCells(args[0], why);
    if (!why.isEmpty()) {
        ctx.err << why << '\n';
        return kExitFailure;
    }
    ctx.out << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) << '\n';
    return kExitOk;
}

} // namespace qarna::cli
