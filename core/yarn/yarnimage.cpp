/*
 * Implements TYarnImage, which ties a 512-column picture to its palette, its two fringe row counts
 * and its library record. The constructor fixes the width and starts with zero rows and the
 * default palette; SetRows then gives the height. StateText and ReadStateText round-trip the whole
 * state as text for the designer's history. LoadYarn, SetYarn and SaveYarn move the yarn to and
 * from the library database. SetYarn is the one place a record's fields are copied into the image.
 */
#include "core/yarn/yarnimage.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace qarna {

TYarnImage::TYarnImage()
{
    Data.WeaveX = kColumns;
    Data.WeaveY = 0;
    Data.WeaveCaption = QStringLiteral("纱线图");
    Data.WeaveKind = 0;
    Palette.setText(DefaultPaletteText());
}

QString TYarnImage::DefaultPaletteText()
{
    // The grids' list with entry 2 black, so that value 2 stands out from the white of entry 14.
    TColorList list(QStringLiteral("11579568p255p16777215p5182631p4194368p10724953p255p8388608p"
                                   "8421504p12632256p32896p8388736p8421376p0p16777215p0p"));
    // Entry 2 is overwritten after the list is parsed, so the text above remains the shared grid
    // list.
    list.set(2, 0);
    return list.text();
}

int TYarnImage::ColourCount() const
{
    // A palette text ending in its separator ("…p0p") has no entry after it.
    const QStringList &items = Palette.items();
    const int entries = int(items.size()) - (!items.isEmpty() && items.last().trimmed().isEmpty());
    // Example: sixteen items whose last is blank count as 15. Any longer palette is still capped
    // at kColours.
    return std::min(entries, kColours);
}

bool TYarnImage::SetRows(int upRow, int bodyWidth, int downRow, const TReporter &reporter)
{
    if (upRow < 0 || upRow > kMaxFringe || downRow < 0 || downRow > kMaxFringe || bodyWidth < 0
        || bodyWidth > kMaxBody) {
        report(reporter,
               Tx(QStringLiteral("上绒毛和下绒毛应在 0 到 %1 之间,纱线宽度应在 0 到 %2 之间"))
                   .arg(kMaxFringe)
                   .arg(kMaxBody));
        return false;
    }
    UpRow = upRow;
    DownRow = downRow;
    // Only the height changes; the width and the existing cell values are left untouched.
    Data.WeaveY = upRow + bodyWidth + downRow;
    return true;
}

QString TYarnImage::StateText() const
{
    // The text has three lines: "width height upRow downRow", the palette text and the cells text.
    // ReadStateText depends on neither the palette text nor the cells text containing a line
    // break.
    return QStringLiteral("%1 %2 %3 %4\n%5\n%6")
        .arg(Data.WeaveX)
        .arg(Data.WeaveY)
        .arg(UpRow)
        .arg(DownRow)
        .arg(Palette.text(), Data.TextOf(Data.WeaveX, Data.WeaveY));
}

bool TYarnImage::ReadStateText(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() != 3)
        return false;
    const QStringList sizes = lines[0].split(u' ');
    std::array<int, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        bool ok = false;
        // A missing field yields an empty string, which fails toInt. Negative values are refused
        // as well.
        v[i] = sizes.value(qsizetype(i)).toInt(&ok);
        if (!ok || v[i] < 0)
            return false;
    }
    // Example: "512 4 2 3" is refused because fringes of 2 and 3 rows do not fit in 4 rows. All
    // checks run before the first assignment, so a refused text changes nothing.
    if (sizes.size() != 4 || v[0] > TWeaveData::kMaxX || v[1] > TWeaveData::kMaxY
        || v[2] + v[3] > v[1])
        return false;
    Data.WeaveX = v[0];
    Data.WeaveY = v[1];
    UpRow = v[2];
    DownRow = v[3];
    Palette.setText(lines[1]);
    Data.ReadText(lines[2], v[0], v[1]);
    return true;
}

void TYarnImage::Clear()
{
    Data.Clear();
    Palette.setText(DefaultPaletteText());
}

bool TYarnImage::LoadYarn(QSqlQuery &query, int yarnId)
{
    try {
        TYarnData record;
        if (!record.Load(query, yarnId))
            return false;
        TWeaveData data;
        if (!data.LoadFromWeaveData(query, record.WeaveId))
            return false;
        // SetYarn's exception on a fringe mismatch is caught below, so it also ends as a logged
        // false.
        SetYarn(record, std::move(data));
        return true;
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TYarnImage"), QStringLiteral("TYarnImage"), e, {},
                             QStringLiteral("LoadYarn"));
        return false;
    }
}

void TYarnImage::SetYarn(const TYarnData &record, TWeaveData data)
{
    // Checked before any member is assigned, so a thrown record leaves the image as it was.
    if (record.UPRow < 0 || record.DownRow < 0 || record.UPRow + record.DownRow > data.WeaveY)
        throw Exception(
            QStringLiteral("EYarnError"),
            Tx(QStringLiteral("纱线 %1 的绒毛行数(%2、%3)与纱线图的 %4 行不符"))
                .arg(record.YarnName.isEmpty() ? QString::number(record.YarnId) : record.YarnName)
                .arg(record.UPRow)
                .arg(record.DownRow)
                .arg(data.WeaveY));
    // The width is forced to the yarn width whatever the stored picture says.
    data.WeaveX = kColumns;
    Data = std::move(data);
    UpRow = record.UPRow;
    DownRow = record.DownRow;
    Palette.setText(record.YarnColors);
    TYarnData copy = record;
    // The image keeps its own reporter instead of taking the incoming record's, so later messages
    // go where they went before.
    copy.Reporter = YarnRecord.Reporter;
    YarnRecord = copy;
}

int TYarnImage::SaveYarn(QSqlQuery &query, const QString &name, bool asNew,
                         const TReporter &reporter, TSaveMode mode)
{
    // Without a reporter of the call, refusals go where the record's own messages go.
    if (reporter)
        YarnRecord.Reporter = reporter;
    const TReporter say = YarnRecord.Reporter;
    // A yarn is chosen by its name in every list of yarns: a nameless one could not be found.
    const QString yarnName = name.trimmed();
    if (yarnName.isEmpty()) {
        report(say, Tx(QStringLiteral("纱线名称不能为空，纱线没有保存。")));
        return -1;
    }
    try {
        // Width, caption and kind are reset before saving, so the stored row is always marked as a
        // yarn picture.
        Data.WeaveX = kColumns;
        Data.WeaveCaption = QStringLiteral("纱线图");
        Data.WeaveKind = 0;
        // The picture is always inserted as a new WeaveData row, even when the yarn record itself
        // is only updated.
        const int weaveId = Data.SaveAsNew(query, say);
        if (weaveId < 0)
            return -1;
        Data.Id = weaveId;
        YarnRecord.YarnName = yarnName;
        YarnRecord.WeaveId = weaveId;
        YarnRecord.UPRow = UpRow;
        YarnRecord.DownRow = DownRow;
        YarnRecord.YarnColors = Palette.text();
        // The id or -1 comes straight from the record's own save.
        return asNew ? YarnRecord.SaveAsNew(query) : YarnRecord.Save2Db(query, mode);
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TYarnImage"), QStringLiteral("TYarnImage"), e, {},
                             QStringLiteral("SaveYarn"));
        report(say, Tx(QStringLiteral("保存记录出错:")) + exceptionMessage(e));
        return -1;
    }
}

} // namespace qarna
