#include "ui/weaveeditor/liftingsheet.h"

#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/weave/weavedata.h"

#include <QFileInfo>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <sys/resource.h>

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

// The program that reads .xls sheets for us: qarna-cli beside this program (or in the build's
// bin folder beside the tests); QARNA_SHEET_READER names another (the tests' failing readers).
QString sheetReader()
{
    if (const QString named = qEnvironmentVariable("QARNA_SHEET_READER"); !named.isEmpty())
        return named;
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(QStringLiteral("qarna-cli")),
                                     here.filePath(QStringLiteral("../bin/qarna-cli"))})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

// An .xls sheet is read by libfreexl, which reads outside its buffers on some malformed files:
// it runs in a process of its own, under a time and a memory limit, and hands back the cells.
// A crash there is a file that cannot be read; the open designs never see it.
QList<QStringList> readXls(const QString &path)
{
    const auto unreadable = [&path] {
        return Exception(kClass, Tx(QStringLiteral("无法读取Excel文件 %1，请确认它是.xls格式")).arg(path));
    };
    const QString reader = sheetReader();
    if (reader.isEmpty())
        throw Exception(kClass, Tx(QStringLiteral("找不到读取Excel文件的程序 qarna-cli")));
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit cpu {10, 10};
        setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizers reserve far more address space than they use.
        const rlimit memory {1024UL * 1024 * 1024, 1024UL * 1024 * 1024};
        setrlimit(RLIMIT_AS, &memory);
#endif
    });
    process.start(reader, {QStringLiteral("read-sheet-cells"), path});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        throw unreadable();
    }
    // A refusal, a crash or a limit reached: the file cannot be read.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw unreadable();
    const QJsonDocument cells = QJsonDocument::fromJson(process.readAllStandardOutput());
    if (!cells.isArray())
        throw unreadable();
    QList<QStringList> rows;
    for (const QJsonValue &row : cells.array()) {
        QStringList texts;
        for (const QJsonValue &cell : row.toArray())
            texts << cell.toString();
        rows << texts;
    }
    return rows;
}

Exception sheetError(int line, const QString &what)
{
    return Exception(kClass, Tx(QStringLiteral("第 %1 行：%2")).arg(line).arg(what));
}

// Whether a cell raises its shaft: 1 or a mark such as "x" does, 0 or nothing does not; any
// other number is a mistake of the sheet.
bool raises(const QString &cell, int line, int column)
{
    if (cell.isEmpty())
        return false;
    bool number = false;
    const double value = cell.toDouble(&number);
    if (!number)
        return true;
    if (value != 0 && value != 1)
        throw sheetError(line,
                         Tx(QStringLiteral("第 %1 列的“%2”应为 0 或 1")).arg(column).arg(cell));
    return value == 1;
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

TWeaveData LiftingPlanFromSheet(const QList<QStringList> &sheet, int maxShafts, int maxPicks)
{
    TWeaveData plan;
    const int header = !sheet.isEmpty() && isHeader(sheet.first()) ? 1 : 0;
    // Empty rows after the last pick (a worksheet's formatted but empty rows) are no picks.
    int rows = int(sheet.size());
    while (rows > header && sheet[rows - 1].join(QString()).trimmed().isEmpty())
        --rows;
    const int picks = rows - header;
    if (picks <= 0)
        throw Exception(kClass, Tx(QStringLiteral("表格中没有纹板行")));
    const int pickLimit = std::min(maxPicks, plan.AllocY());
    const int shaftLimit = std::min(maxShafts, plan.AllocX());
    if (picks > pickLimit)
        throw sheetError(header + pickLimit + 1,
                         Tx(QStringLiteral("纹板最多只能读入 %1 行")).arg(pickLimit));
    int shafts = 0;
    for (int p = 0; p < picks; ++p) {
        const QStringList &row = sheet[header + p];
        const int line = header + p + 1;
        for (int c = 0; c < int(row.size()); ++c) {
            if (!raises(row[c].trimmed(), line, c + 1))
                continue;
            if (c >= shaftLimit)
                throw sheetError(line,
                                 Tx(QStringLiteral("第 %1 列提起综框，最多只能有 %2 页综"))
                                     .arg(c + 1)
                                     .arg(shaftLimit));
            plan.SetCell(c, p, 1);
            shafts = std::max(shafts, c + 1);
        }
    }
    if (shafts == 0)
        throw Exception(kClass, Tx(QStringLiteral("表格中没有提起任何综框")));
    plan.WeaveX = shafts;
    plan.WeaveY = picks;
    return plan;
}

} // namespace qarna
