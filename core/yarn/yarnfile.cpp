/*
 * Reads and writes the .yarn JSON document of a TYarnImage. WriteYarnDocument emits each row
 * bottom-up as an array of cell values. ReadYarnDocument checks the document key by key through
 * textOf, integerOf and fail. Each of these throws EYarnFileError naming the key, so the yarn is
 * built only after everything it needs has passed. LoadYarnFile adds the file-size limit in front
 * of the reader. SaveYarnFile sends the writer's bytes through QSaveFile.
 */
#include "core/yarn/yarnfile.h"

#include "core/app/names.h"
#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace qarna {

namespace {

const QString kFormat = QStringLiteral("qarna-yarn");
constexpr int kVersion = 1;

// Every reading error goes through here. The message quotes the key, for example "cells[4][17]",
// followed by what was wrong with it.
[[noreturn]] void fail(const QString &key, const QString &what)
{
    throw Exception(QStringLiteral("EYarnFileError"),
                    Tx(QStringLiteral("纱线文件的 \"%1\" %2")).arg(key, what));
}

int integerOf(const QJsonValue &v, const QString &key, int min, int max)
{
    if (v.isUndefined())
        fail(key, Tx(QStringLiteral("缺少")));
    // JSON numbers are doubles, so 3.0 is accepted as 3 and 2.5 is refused. A value that is not a
    // number fails the isDouble test before its converted 0 is used.
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::trunc(d))
        fail(key, Tx(QStringLiteral("应为整数")));
    if (!(d >= min && d <= max))
        fail(key, Tx(QStringLiteral("超出范围 %1 到 %2")).arg(min).arg(max));
    return int(d);
}

QString textOf(const QJsonValue &v, const QString &key)
{
    if (v.isUndefined())
        fail(key, Tx(QStringLiteral("缺少")));
    if (!v.isString())
        fail(key, Tx(QStringLiteral("应为文字")));
    return v.toString();
}

} // namespace

QByteArray WriteYarnDocument(const TYarnImage &yarn, const QString &name)
{
    const int rows = yarn.Rows();
    QJsonArray cells;
    for (int r = 0; r < rows; ++r) {
        QJsonArray row;
        for (int c = 0; c < TYarnImage::kColumns; ++c)
            row.append(int(yarn.Data.Cell(c, r)));
        cells.append(row);
    }
    const QJsonObject root {{QStringLiteral("format"), kFormat},
                            {QStringLiteral("version"), kVersion},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("upRow"), yarn.UpRow},
                            {QStringLiteral("downRow"), yarn.DownRow},
                            {QStringLiteral("rows"), rows},
                            {QStringLiteral("colors"), yarn.Palette.text()},
                            {QStringLiteral("cells"), cells}};
    // Compact output keeps a full 512-column picture small.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

TYarnImage ReadYarnDocument(const QByteArray &bytes)
{
    QJsonParseError error {};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("EYarnFileError"),
                        Tx(QStringLiteral("纱线文件格式错误(第 %1 个字符): %2"))
                            .arg(error.offset)
                            .arg(error.errorString()));
    if (!json.isObject())
        throw Exception(QStringLiteral("EYarnFileError"),
                        Tx(QStringLiteral("纱线文件格式错误: 不是对象")));
    const QJsonObject root = json.object();
    if (textOf(root.value(QStringLiteral("format")), QStringLiteral("format")) != kFormat)
        fail(QStringLiteral("format"), Tx(QStringLiteral("应为 \"%1\"")).arg(kFormat));
    // The range ends at kVersion, so a document from a newer format version is refused as out of
    // range.
    integerOf(root.value(QStringLiteral("version")), QStringLiteral("version"), 1, kVersion);

    const QString name = textOf(root.value(QStringLiteral("name")), QStringLiteral("name"));
    if (const QString why = NameProblem(name); !why.isEmpty())
        fail(QStringLiteral("name"), why);
    // Both fringes are read before rows, because the allowed row count is built from them. For
    // example, upRow 2 and downRow 3 allow rows 5..20, which means a body of 0 to kMaxBody rows.
    const int upRow = integerOf(root.value(QStringLiteral("upRow")), QStringLiteral("upRow"), 0,
                                TYarnImage::kMaxFringe);
    const int downRow = integerOf(root.value(QStringLiteral("downRow")), QStringLiteral("downRow"),
                                  0, TYarnImage::kMaxFringe);
    const int rows = integerOf(root.value(QStringLiteral("rows")), QStringLiteral("rows"),
                               upRow + downRow, upRow + downRow + TYarnImage::kMaxBody);
    const QString colors = textOf(root.value(QStringLiteral("colors")), QStringLiteral("colors"));

    const QJsonValue cellsValue = root.value(QStringLiteral("cells"));
    if (cellsValue.isUndefined())
        fail(QStringLiteral("cells"), Tx(QStringLiteral("缺少")));
    if (!cellsValue.isArray())
        fail(QStringLiteral("cells"), Tx(QStringLiteral("应为数组")));
    const QJsonArray cells = cellsValue.toArray();
    if (cells.size() != rows)
        fail(QStringLiteral("cells"),
             Tx(QStringLiteral("应有 %1 行(rows),实有 %2 行")).arg(rows).arg(cells.size()));

    TYarnImage yarn;
    // The row counts were already range-checked above, so SetRows cannot refuse here. It gives the
    // picture its height before the cells are written.
    yarn.SetRows(upRow, rows - upRow - downRow, downRow);
    for (int r = 0; r < rows; ++r) {
        const QString key = QStringLiteral("cells[%1]").arg(r);
        if (!cells[r].isArray())
            fail(key, Tx(QStringLiteral("应为数组")));
        const QJsonArray row = cells[r].toArray();
        if (row.size() != TYarnImage::kColumns)
            fail(key,
                 Tx(QStringLiteral("应有 %1 格,实有 %2 格")).arg(TYarnImage::kColumns).arg(row.size()));
        // Each cell must be a whole number 0..255. A bad cell aborts the whole read, naming its
        // row and column.
        for (int c = 0; c < TYarnImage::kColumns; ++c)
            yarn.Data.SetCell(
                c, r, quint8(integerOf(row[c], QStringLiteral("%1[%2]").arg(key).arg(c), 0, 255)));
    }
    yarn.Palette.setText(colors);
    // Only name, fringes and colours go into the record. The record receives no library id or
    // picture id from the document.
    yarn.YarnRecord.YarnName = name;
    yarn.YarnRecord.UPRow = upRow;
    yarn.YarnRecord.DownRow = downRow;
    yarn.YarnRecord.YarnColors = colors;
    return yarn;
}

TYarnImage LoadYarnFile(const QString &path)
{
    return ReadYarnDocument(ReadInputFile(path, kMaxYarnFileSize, Tx(QStringLiteral("纱线文件"))));
}

void SaveYarnFile(const QString &path, const TYarnImage &yarn, const QString &name)
{
    QSaveFile file(path);
    // The checks short-circuit: after a failed open or write, commit is never called, and
    // QSaveFile then discards the temporary file instead of replacing the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteYarnDocument(yarn, name)) < 0
        || !file.commit())
        throw Exception(QStringLiteral("EYarnFileError"),
                        Tx(QStringLiteral("无法写入纱线文件 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
