/*
 * Paints synthetic fancy yarns into a yarn picture and converts colour-section lists between text
 * and data. Both painters check every option first, report a refusal through the reporter and
 * return before image.Clear(), so a refused call leaves the picture as it was. SynthesizeSlub lays
 * a thin yarn along every column and then overpaints whole-body slubs at spacings drawn from a
 * generator seeded by the options. SynthesizeSpaceDyed cycles through the section list column by
 * column. ParseDyeSections throws on bad input, while DyeSectionsText writes sections back in the
 * "index:length" form the parser reads.
 */
#include "core/yarn/yarneffects.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/weave/weavedata.h"
#include "core/yarn/yarnimage.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace qarna {

namespace {

// Fills rows [from, from + count) of one column with a value; rows outside the matrix are
// skipped.
void fillColumn(TWeaveData &image, int column, int from, int count, int value)
{
    for (int r = from; r < from + count; ++r)
        image.SetCell(column, r, quint8(value));
}

// Shared by both painters. It checks only the fringe below and the body width; the caller still
// checks its own options.
bool validWidths(int downRow, int bodyWidth, const TReporter &reporter)
{
    if (downRow < 0 || downRow > TYarnImage::kMaxFringe || bodyWidth < 1
        || bodyWidth > TYarnImage::kMaxBody) {
        report(reporter,
               Tx(QStringLiteral("下绒毛应在 0 到 %1 之间,纱线宽度应在 1 到 %2 之间"))
                   .arg(TYarnImage::kMaxFringe)
                   .arg(TYarnImage::kMaxBody));
        return false;
    }
    return true;
}

} // namespace

std::vector<int> SynthesizeSlub(TWeaveData &image, const TSlubOptions &o, const TReporter &reporter)
{
    if (!validWidths(o.DownRow, o.BodyWidth, reporter))
        return {};
    const int columns = TYarnImage::kColumns;
    QString why;
    if (o.YarnWidth < 1 || o.YarnWidth >= o.BodyWidth)
        why = Tx(QStringLiteral("纱线粗细应在 1 到 %1 之间(小于竹节粗细)")).arg(o.BodyWidth - 1);
    else if (o.SlubLength < 1 || o.SlubLength > columns / 2)
        why = Tx(QStringLiteral("竹节长度应在 1 到 %1 之间")).arg(columns / 2);
    else if (o.SpacingMin < 1 || o.SpacingMax < o.SpacingMin || o.SpacingMax > columns)
        why = Tx(QStringLiteral("竹节间距应在 1 到 %1 之间,且最小间距不大于最大间距")).arg(columns);
    else if (o.ColorIndex < 1 || o.ColorIndex > 255 || o.SlubColorIndex < 1
             || o.SlubColorIndex > 255)
        why = Tx(QStringLiteral("颜色号应在 1 到 255 之间"));
    if (!why.isEmpty()) {
        report(reporter, Tx(QStringLiteral("竹节纱合成失败:")) + why);
        return {};
    }

    image.Clear();
    // The thin yarn lies centred in the body; an odd remainder goes above.
    const int thinFrom = o.DownRow + (o.BodyWidth - o.YarnWidth) / 2;
    for (int c = 0; c < columns; ++c)
        fillColumn(image, c, thinFrom, o.YarnWidth, o.ColorIndex);

    // The generator is seeded from the options, so the same seed repeats the same slub positions.
    QRandomGenerator random(o.Seed);
    // QRandomGenerator::bounded(n) returns a value in 0..n-1, so a spacing lies in
    // SpacingMin..SpacingMax inclusive. Equal bounds take no draw from the generator.
    auto spacing = [&] {
        return o.SpacingMin == o.SpacingMax
            ? o.SpacingMin
            : o.SpacingMin + int(random.bounded(quint32(o.SpacingMax - o.SpacingMin + 1)));
    };
    std::vector<int> starts;
    // A slub is placed only if it ends within the picture. With 512 columns, a fixed spacing of 40
    // and SlubLength 24, the starts are 40, 104, …, 488. Since 488 + 24 = 512, eight slubs fit,
    // and the next start, 552, ends the loop.
    for (int start = spacing(); start + o.SlubLength <= columns;
         start += o.SlubLength + spacing()) {
        starts.push_back(start);
        for (int c = start; c < start + o.SlubLength; ++c)
            fillColumn(image, c, o.DownRow, o.BodyWidth, o.SlubColorIndex);
    }
    return starts;
}

std::vector<TDyeSection> ParseDyeSections(const QString &text)
{
    // Accepts a 1–3 digit index and a 1–4 digit length, separated by an ASCII or a full-width
    // colon, with spaces allowed around each part.
    static const QRegularExpression item(
        QStringLiteral("^\\s*(\\d{1,3})\\s*[:：]\\s*(\\d{1,4})\\s*$"));
    std::vector<TDyeSection> sections;
    // The text is split on ASCII or full-width commas, so text typed with either punctuation
    // parses the same way.
    const QStringList items = text.split(QRegularExpression(QStringLiteral("[,，]")));
    for (const QString &part : items) {
        // Blank items are skipped only when there are several, so a trailing or doubled comma is
        // tolerated. A text that is empty or only spaces forms a single item, fails the pattern
        // and is reported as a bad item.
        if (part.trimmed().isEmpty() && items.size() > 1)
            continue;
        const QRegularExpressionMatch m = item.match(part);
        const int index = m.hasMatch() ? m.captured(1).toInt() : -1;
        const int length = m.hasMatch() ? m.captured(2).toInt() : -1;
        if (index < 1 || index > 255 || length < 1 || length > TYarnImage::kColumns)
            throw Exception(QStringLiteral("EYarnError"),
                            Tx(QStringLiteral("段染色段 \"%1\" 有误: 应写成 颜色号:长度,"
                                              "颜色号 1 到 255,长度 1 到 %2"))
                                .arg(part.trimmed())
                                .arg(TYarnImage::kColumns));
        sections.emplace_back(index, length);
    }
    // This is reached when every item was blank, for example the text ",".
    if (sections.empty())
        throw Exception(QStringLiteral("EYarnError"), Tx(QStringLiteral("段染色段不能为空")));
    return sections;
}

QString DyeSectionsText(const std::vector<TDyeSection> &sections)
{
    QStringList items;
    for (const auto &[index, length] : sections)
        items << QStringLiteral("%1:%2").arg(index).arg(length);
    return items.join(u',');
}

bool SynthesizeSpaceDyed(TWeaveData &image, int downRow, int bodyWidth,
                         const std::vector<TDyeSection> &sections, int colours,
                         const TReporter &reporter)
{
    if (!validWidths(downRow, bodyWidth, reporter))
        return false;
    if (sections.empty()) {
        report(reporter, Tx(QStringLiteral("段染纱合成失败:段染色段不能为空")));
        return false;
    }
    // A colour number beyond the palette would be drawn black, whatever the designer meant.
    const int last = std::min(colours, 256) - 1;
    for (const auto &[index, length] : sections)
        if (index < 1 || index > last || length < 1) {
            report(reporter,
                   Tx(QStringLiteral("段染纱合成失败:色段 \"%1:%2\" 有误,"
                                     "颜色号应在 1 到 %3 之间,长度至少 1"))
                       .arg(index)
                       .arg(length)
                       .arg(last));
            return false;
        }
    image.Clear();
    size_t section = 0;
    int left = sections[0].second;
    // left counts down the columns remaining in the current section. When it reaches zero, the
    // next section starts and the list wraps around. With {1:40, 2:20}, columns 0–39 get colour 1,
    // 40–59 colour 2, 60–99 colour 1 again, and so on.
    for (int c = 0; c < TYarnImage::kColumns; ++c) {
        if (left == 0) {
            section = (section + 1) % sections.size();
            left = sections[section].second;
        }
        fillColumn(image, c, downRow, bodyWidth, sections[section].first);
        --left;
    }
    return true;
}

} // namespace qarna
