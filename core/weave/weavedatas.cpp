/*
 * Fills the four matrices of one weave from a Weaves row, reading through ReadWeavesRow and then
 * decoding their texts. It also turns their used sizes and cells into a four-line text and back.
 * StateText writes and ReadStateText reads the lines in the same order: weave, lifting plan,
 * drafting, reed.
 */
#include "core/weave/weavedatas.h"

#include "core/weave/loomdraft.h"

#include <QStringList>

#include <array>

namespace qarna {

bool TWeaveDatas::LoadFromWeaves(QSqlQuery &query, int id)
{
    TWeavesRowTexts texts;
    if (!ReadWeavesRow(query, id, Weave, ChuanKou, ChuanZong, WenBan, texts))
        return false;
    Weave.WeaveString = texts.Weave;
    Weave.FromText();
    ChuanZong.FromText();
    ChuanKou.FromText();
    // Only a lifting text with non-blank content is decoded, and it is stored trimmed of
    // surrounding whitespace.
    if (!texts.WenBan.trimmed().isEmpty()) {
        WenBan.WeaveString = texts.WenBan.trimmed();
        WenBan.FromText();
    }
    return true;
}

namespace {

// One line a matrix: "columns rows cells".
QString matrixLine(const TWeaveData &m)
{
    return QStringLiteral("%1 %2 %3").arg(m.WeaveX).arg(m.WeaveY).arg(m.TextOf(m.WeaveX, m.WeaveY));
}

} // namespace

QString TWeaveDatas::StateText() const
{
    // A 2 x 2 weave with cells (0,0) and (1,1) set gives "2 2 1001". A matrix of zero width gives
    // "0 4 " with an empty third field, which ReadStateText still splits into three parts.
    return QStringList{matrixLine(Weave), matrixLine(WenBan), matrixLine(ChuanZong),
                       matrixLine(ChuanKou)}
        .join(u'\n');
}

bool TWeaveDatas::ReadStateText(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() != 4)
        return false;
    struct Parsed
    {
        int x = 0;
        int y = 0;
        QString cells;
    };
    std::array<Parsed, 4> parsed;
    // Every line is checked before any matrix is written, so a bad last line leaves all four
    // matrices as they were.
    for (size_t i = 0; i < parsed.size(); ++i) {
        const QStringList parts = lines[qsizetype(i)].split(u' ');
        bool okX = false;
        bool okY = false;
        parsed[i] = {parts.value(0).toInt(&okX), parts.value(1).toInt(&okY), parts.value(2)};
        if (parts.size() != 3 || !okX || !okY || parsed[i].x < 0 || parsed[i].y < 0
            || parsed[i].x > TWeaveData::kMaxX || parsed[i].y > TWeaveData::kMaxY)
            return false;
    }
    TWeaveData *matrices[] = {&Weave, &WenBan, &ChuanZong, &ChuanKou};
    for (size_t i = 0; i < parsed.size(); ++i) {
        matrices[i]->WeaveX = parsed[i].x;
        matrices[i]->WeaveY = parsed[i].y;
        matrices[i]->ReadText(parsed[i].cells, parsed[i].x, parsed[i].y);
    }
    return true;
}

} // namespace qarna
