/*
 * Loads and saves loom drafts in the Weaves table and keeps their four diagrams consistent: the
 * weave (ends by picks), the drafting (ends by shafts), the lifting plan (shafts by picks) and the
 * two-row reed plan. ReadWeavesRow fills the sizes, LoadLoomDraft parses the texts and derives
 * whichever diagram was not stored, and SaveLoomDraft writes them back with a change counter that
 * guards against saves made elsewhere. The remaining functions rebuild one diagram from the others
 * or fill a drafting by a fixed pattern or from the weave's columns. They also parse typed
 * drafting, lifting and reed entries, throwing Exception for entries out of range.
 */
#include "core/weave/loomdraft.h"

#include "core/app/database.h"
#include "core/app/delimitedtext.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/fabriccalculator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace qarna {

namespace {

// A weave text equal to this marks a weave that is built from the lifting plan and drafting rather
// than stored cell by cell.
const QString kMake = QStringLiteral("MAKE");

void checkRange(const QString &what, int value, int max, int id)
{
    // The bounds are inclusive: 0 and max both pass.
    if (value < 0 || value > max)
        throw Exception(QStringLiteral("EWeaveSizeError"),
                        Tx(QStringLiteral("组织记录 %1 的%2 %3 超出范围(0 到 %4)"))
                            .arg(id)
                            .arg(what)
                            .arg(value)
                            .arg(max));
}

} // namespace

bool ReadWeavesRow(QSqlQuery &query, int id, TWeaveData &weave, TWeaveData &reed,
                   TWeaveData &drafting, TWeaveData &lifting, TWeavesRowTexts &texts)
{
    execBound(query, QStringLiteral("select * from Weaves where id = ?"), {id});
    if (!query.next()) {
        query.finish();
        return false;
    }
    auto text
        = [&query](const char *field) { return query.value(QLatin1String(field)).toString(); };
    auto number = [&query](const char *field) { return query.value(QLatin1String(field)).toInt(); };
    // Every field is copied out before query.finish(), which releases the result row.
    const int cols = number("WeaveX");
    const int rows = number("WeaveY");
    const int shafts = number("ChuanzongCount");
    const int liftColumns = number("WenbanCount");
    const int rowId = number("id");
    const int changeCount = number("ChangeCount");
    const QString caption = text("WeaveCaption");
    const int kind = number("WeaveKind");
    const int surface = number("ScaleSurface");
    const int inside = number("ScaleInside");
    const QString noKou = text("NoKou");
    const QString noZong = text("NoZong");
    const QString noWenBan = text("NoWenBan");
    const QString yuekuId = text("YuekuId");
    const QString draftText = text("ChuanZongString");
    const QString reedText = text("ChuanKouString");
    texts.Weave = text("WeaveString");
    texts.WenBan = text("WenBanString");
    query.finish();

    // The check runs after finish, so a throw here leaves the query closed and the four matrices
    // untouched.
    checkRange(Tx(QStringLiteral("经纱数")), cols, TWeaveData::kMaxX, id);
    checkRange(Tx(QStringLiteral("纬纱数")), rows, TWeaveData::kMaxY, id);
    checkRange(Tx(QStringLiteral("综框数")), shafts, TWeaveData::kMaxY, id);
    checkRange(Tx(QStringLiteral("纹板列数")), liftColumns, TWeaveData::kMaxX, id);

    weave.WeaveX = cols;
    weave.WeaveY = rows;
    weave.WeaveCaption = caption;
    weave.Id = rowId;
    weave.ChangeCount = changeCount;
    drafting.WeaveY = shafts;
    lifting.WeaveX = liftColumns;
    drafting.WeaveString = draftText;
    weave.WeaveKind = kind;
    weave.ScaleSurface = surface;
    weave.ScaleInside = inside;
    weave.NoKou = noKou;
    weave.NoZong = noZong;
    weave.NoWenBan = noWenBan;
    weave.YuekuId = yuekuId;
    reed.WeaveString = reedText;
    reed.WeaveX = cols;
    // The reed plan is always two rows over the weave's ends; the drafting takes the weave's ends
    // and the lifting plan its picks.
    reed.WeaveY = 2;
    lifting.WeaveY = rows;
    drafting.WeaveX = cols;
    return true;
}

bool LoadLoomDraft(int id, QSqlQuery &query, TWeaveData &weave, TWeaveData &reed,
                   TWeaveData &drafting, TWeaveData &lifting)
{
    TWeavesRowTexts texts;
    if (!ReadWeavesRow(query, id, weave, reed, drafting, lifting, texts))
        return false;
    // A stored lifting plan is parsed, and with a MAKE weave the weave is then built from it. A
    // normal weave without a lifting plan gets one derived from it. A MAKE weave without a lifting
    // plan leaves both empty.
    const QString w = texts.Weave.trimmed();
    const bool make = w == kMake;
    if (!make) {
        weave.WeaveString = texts.Weave;
        weave.FromText();
    }
    // The drafting is parsed first, so MakeWenban and MakeZuzhi below see the loaded threading.
    drafting.FromText();
    reed.FromText();
    const QString l = texts.WenBan.trimmed();
    if (!l.isEmpty()) {
        lifting.WeaveString = l;
        lifting.FromText();
    } else if (make) {
        // A weave to be made from a lifting plan that was never stored: show it empty rather
        // than the cells of whatever weave the matrices held before.
        weave.Clear();
        lifting.Clear();
    } else if (!w.isEmpty()) {
        MakeWenban(weave, lifting, drafting);
    }
    if (make && !l.isEmpty())
        MakeZuzhi(weave, lifting, drafting);
    return true;
}

bool LoadZuzhiFromDb(int id, QSqlQuery &query, TWeaveData &weave)
{
    // Only the weave matrix and its header fields are loaded; any std::exception is logged and
    // rethrown after the query is released.
    try {
        execBound(query, QStringLiteral("select * from Weaves where id = ?"), {id});
        if (!query.next()) {
            query.finish();
            return false;
        }
        const int cols = query.value(QStringLiteral("WeaveX")).toInt();
        const int rows = query.value(QStringLiteral("WeaveY")).toInt();
        const QString text = query.value(QStringLiteral("WeaveString")).toString();
        const QString caption = query.value(QStringLiteral("WeaveCaption")).toString();
        const int kind = query.value(QStringLiteral("WeaveKind")).toInt();
        const int surface = query.value(QStringLiteral("ScaleSurface")).toInt();
        const int inside = query.value(QStringLiteral("ScaleInside")).toInt();
        const int rowId = query.value(QStringLiteral("id")).toInt();
        const int changeCount = query.value(QStringLiteral("ChangeCount")).toInt();
        query.finish();
        // Unlike ReadWeavesRow, only ends and picks are checked here; the shaft and lifting counts
        // are not read.
        checkRange(Tx(QStringLiteral("经纱数")), cols, TWeaveData::kMaxX, id);
        checkRange(Tx(QStringLiteral("纬纱数")), rows, TWeaveData::kMaxY, id);
        weave.WeaveX = cols;
        weave.WeaveY = rows;
        weave.WeaveString = text;
        weave.WeaveCaption = caption;
        weave.WeaveKind = kind;
        weave.ScaleSurface = surface;
        weave.ScaleInside = inside;
        weave.FromText();
        weave.Id = rowId;
        weave.ChangeCount = changeCount;
        return true;
    } catch (const std::exception &e) {
        query.finish();
        TWriteLogs::LogError(QStringLiteral("FrmZZWeaveFunction"),
                             QStringLiteral("FrmZZWeaveFunction"), e, QString(),
                             QStringLiteral("LoadZuzhiFromDb"));
        throw;
    }
}

int SaveLoomDraft(QSqlQuery &query, TWeaveData &weave, const TWeaveData &reed,
                  const TWeaveData &drafting, const TWeaveData &lifting, bool asNew,
                  const QString &showFilePath, TSaveMode mode)
{
    // Each diagram is written over the size the loader gives it back: drafting and reed over
    // the weave's ends, the lifting plan over the weave's picks.
    const QString weaveText = weave.ToText();
    const QString draftText = drafting.TextOf(weave.WeaveX, drafting.WeaveY);
    const QString liftText = lifting.TextOf(lifting.WeaveX, weave.WeaveY);
    const QString reedText = reed.TextOf(weave.WeaveX, 2);
    // A null YuekuId is written as an empty string.
    const QVariant yuekuId = weave.YuekuId.isNull() ? QVariant(QString()) : QVariant(weave.YuekuId);
    if (!asNew && weave.Id > 0) {
        QList<QVariant> values{weave.WeaveX, weave.WeaveY, weaveText, weave.WeaveCaption,
                               weave.WeaveKind, drafting.WeaveY, lifting.WeaveX, draftText,
                               liftText, reedText, weave.NoKou, weave.NoZong, weave.NoWenBan,
                               weave.ScaleSurface, weave.ScaleInside, yuekuId, showFilePath,
                               weave.Id};
        QString sql = QStringLiteral(
            "update Weaves set WeaveX=?, WeaveY=?, WeaveString=?, WeaveCaption=?, WeaveKind=?,"
            " ChuanzongCount=?, WenbanCount=?, ChuanZongString=?, WenBanString=?,"
            " ChuanKouString=?, NoKou=?, NoZong=?, NoWenBan=?, ScaleSurface=?, ScaleInside=?,"
            " YuekuId=?, ShowFilePath=?, ChangeCount=ChangeCount+1 where id=?");
        // In Checked mode the update only matches while the stored counter still equals the one
        // read with the draft; the SQL itself raises the counter.
        if (mode == TSaveMode::Checked) {
            sql += QStringLiteral(" and ChangeCount=?");
            values.append(weave.ChangeCount);
        }
        execBound(query, sql, values);
        const int affected = query.numRowsAffected();
        query.finish();
        // The counter is read back whether or not the update matched: on success it becomes the
        // draft's new counter, and its presence tells a changed row from a deleted one.
        execBound(query, QStringLiteral("select ChangeCount from Weaves where id = ?"), {weave.Id});
        const bool exists = query.next();
        const int changeCount = exists ? query.value(0).toInt() : 0;
        query.finish();
        if (affected > 0) {
            weave.ChangeCount = changeCount;
            return weave.Id;
        }
        // The row is there but was saved elsewhere since it was read: nothing is written.
        if (exists)
            throw TChangedElsewhere(Tx(QStringLiteral("组织“%1”在打开之后已被别处保存过。"))
                                        .arg(weave.WeaveCaption));
    }
    // Reached for a new draft, or when the row to update no longer exists.
    QString columns = QStringLiteral(
        "WeaveX, WeaveY, WeaveString, WeaveCaption, WeaveKind, ChuanzongCount, WenbanCount,"
        " ChuanZongString, WenBanString, ChuanKouString, NoKou, NoZong, NoWenBan, ScaleSurface,"
        " ScaleInside, YuekuId, createdate, ShowFilePath");
    QList<QVariant> values{weave.WeaveX, weave.WeaveY, weaveText, weave.WeaveCaption,
                           weave.WeaveKind, drafting.WeaveY, lifting.WeaveX, draftText, liftText,
                           reedText, weave.NoKou, weave.NoZong, weave.NoWenBan,
                           weave.ScaleSurface, weave.ScaleInside, yuekuId,
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                           showFilePath};
    // A row that is gone is written again under its id; a new one takes the next.
    if (!asNew && weave.Id > 0) {
        columns += QStringLiteral(", id");
        values.append(weave.Id);
    }
    // One placeholder per value: 18 for a new row and 19 when the id is given, e.g. "?,?,?" for
    // three.
    const QString marks = QStringLiteral("?,").repeated(values.size()).chopped(1);
    const int newId = insertReturningId(
        query, QStringLiteral("insert into Weaves(%1) values(%2)").arg(columns, marks), values,
        QStringLiteral("id"));
    if (!asNew && weave.Id > 0)
        continueIdsAfter(query, QStringLiteral("Weaves"), QStringLiteral("id"));
    weave.Id = newId;
    // The in-memory counter restarts at 0 for a freshly inserted row.
    weave.ChangeCount = 0;
    return newId;
}

// An end is threaded on every shaft whose lifting column equals the end's weave column over all
// picks. With two identical lifting columns the end marks both shafts, and an end matching no
// column stays unthreaded. A lifting cell must be exactly 1 to match a nonzero weave cell.
void MakeChuanZong(const TWeaveData &weave, const TWeaveData &lifting, TWeaveData &drafting)
{
    drafting.Clear();
    for (int e = 0; e < weave.WeaveX; ++e)
        for (int s = 0; s < lifting.WeaveX; ++s) {
            bool match = true;
            for (int p = 0; p < weave.WeaveY && match; ++p)
                match = lifting.Cell(s, p) == (weave.Cell(e, p) != 0 ? 1 : 0);
            if (match)
                drafting.SetCell(e, s, 1);
        }
}

// Each threaded end takes the lifting column of its shaft. An end on several shafts ends up with
// the highest shaft's column, since later SetCell calls overwrite, and an unthreaded end stays
// clear.
void MakeZuzhi(TWeaveData &weave, const TWeaveData &lifting, const TWeaveData &drafting)
{
    weave.Clear();
    for (int e = 0; e < weave.WeaveX; ++e)
        for (int s = 0; s < drafting.WeaveY; ++s) {
            if (drafting.Cell(e, s) == 0)
                continue;
            for (int p = 0; p < weave.WeaveY; ++p)
                weave.SetCell(e, p, lifting.Cell(s, p));
        }
}

int UsedShafts(const TWeaveData &drafting)
{
    // Returns the highest marked shaft plus one, scanning the allocated cells rather than WeaveY,
    // so marks kept above the shown shafts count too; marks on shafts 0 and 5 give 6. The inner
    // loop stops at used, since lower shafts cannot raise it.
    int used = 0;
    for (int e = 0; e < std::min(drafting.WeaveX, drafting.AllocX()); ++e)
        for (int s = drafting.AllocY() - 1; s >= used; --s)
            if (drafting.Cells[size_t(e)][size_t(s)] != 0) {
                used = s + 1;
                break;
            }
    return used;
}

void ApplyLiftingPlan(const TWeaveData &plan, TWeaveData &weave, TWeaveData &drafting,
                      TWeaveData &lifting)
{
    const int shafts = plan.WeaveX;
    // Hidden ends are cut too, so that no mark beyond the shafts comes back with more ends.
    for (int e = 0; e < drafting.AllocX(); ++e)
        for (int s = std::max(shafts, 0); s < drafting.AllocY(); ++s)
            drafting.Cells[size_t(e)][size_t(s)] = 0;
    // The plan's columns become the shafts and its rows the picks; the weave takes the plan's pick
    // count before it is rebuilt.
    drafting.WeaveY = shafts;
    lifting.Clear();
    for (int s = 0; s < shafts; ++s)
        for (int p = 0; p < plan.WeaveY; ++p)
            lifting.SetCell(s, p, plan.Cell(s, p));
    lifting.WeaveX = shafts;
    lifting.WeaveY = plan.WeaveY;
    weave.WeaveY = plan.WeaveY;
    MakeZuzhi(weave, lifting, drafting);
}

void MakeWenban(const TWeaveData &weave, TWeaveData &lifting, const TWeaveData &drafting)
{
    lifting.Clear();
    // Each shaft takes its column from the first end threaded on it. Later ends on the same shaft
    // are ignored even if their columns differ, and a shaft without ends stays empty.
    std::vector<bool> done(size_t(std::max(drafting.WeaveY, 0)), false);
    for (int e = 0; e < weave.WeaveX; ++e)
        for (int s = 0; s < drafting.WeaveY; ++s) {
            if (drafting.Cell(e, s) == 0 || done[size_t(s)])
                continue;
            for (int p = 0; p < weave.WeaveY; ++p)
                if (weave.Cell(e, p) != 0)
                    lifting.SetCell(s, p, 1);
            done[size_t(s)] = true;
        }
}

void ShunChuan(TWeaveData &drafting)
{
    // Without a shaft there is nothing to thread on: the call does nothing.
    if (drafting.WeaveY < 1)
        return;
    // Straight draft: end e goes on shaft e mod n, so with 4 shafts ends 0..5 take shafts
    // 0,1,2,3,0,1. Existing marks are not cleared first.
    for (int e = 0; e < drafting.WeaveX; ++e)
        drafting.SetCell(e, e % drafting.WeaveY, 1);
}

void FeiChuan(TWeaveData &drafting)
{
    // A skip draft needs at least 3 shafts; with fewer the call does nothing.
    const int n = drafting.WeaveY;
    if (n < 3)
        return;
    int s = 0;
    // Ends are placed in pairs, the even end on s and the odd end two shafts higher, with s
    // cycling over 0..n-3. With 4 shafts, ends 0..5 take shafts 0,2,1,3,0,2, and an odd last end
    // takes the next s.
    for (int k = 0; k < drafting.WeaveX / 2; ++k) {
        drafting.SetCell(2 * k, s, 1);
        drafting.SetCell(2 * k + 1, s + 2, 1);
        s = (s + 1) % (n - 2);
    }
    if (drafting.WeaveX % 2 == 1)
        drafting.SetCell(drafting.WeaveX - 1, s, 1);
}

void ShanXingChuan(TWeaveData &drafting)
{
    const int n = drafting.WeaveY;
    if (n < 1)
        return;
    // One shaft has no turning point: every end goes on it.
    if (n == 1) {
        for (int e = 0; e < drafting.WeaveX; ++e)
            drafting.SetCell(e, 0, 1);
        return;
    }
    int pos = 0;
    int step = 1;
    // The position bounces between 0 and n-1: with 4 shafts the ends take 0,1,2,3,2,1,0,1, and
    // with 2 shafts they alternate 0,1.
    for (int e = 0; e < drafting.WeaveX; ++e) {
        drafting.SetCell(e, pos, 1);
        pos += step;
        if (pos >= n - 1 || pos <= 0)
            step = -step;
    }
}

QString AutoChuanZong(const TWeaveData &weave, int groundShafts)
{
    const int g = groundShafts;
    if (weave.WeaveX <= 0 || g < 1 || g > TWeaveData::kMaxY)
        return QString();
    const QStringList patterns = weave.ColumnPatterns();
    const QStringList plain = weave.PlainPatterns();
    // Ground ends cycle through shafts 1..g, and an end repeating the previous end's plain pattern
    // skips one shaft, so with g = 3 two such ends take shafts 1 and 3. Figure ends get shafts
    // above g, one per distinct pattern and reused on repeats, and they reset the ground cycle to
    // shaft 1.
    int cur = 1;
    int last = -1;
    QStringList figures;
    QString out;
    for (const QString &t : patterns) {
        const int b = int(plain.indexOf(t));
        int shaft = 0;
        if (b >= 0) {
            if (b == last) {
                ++cur;
                if (cur > g)
                    cur = 1;
            }
            shaft = cur;
            ++cur;
            if (cur > g)
                cur = 1;
            last = b;
        } else {
            cur = 1;
            last = -1;
            const qsizetype d = figures.indexOf(t);
            if (d >= 0) {
                shaft = int(d) + 1 + g;
            } else {
                figures.append(t);
                shaft = int(figures.size()) + g;
            }
        }
        // More shafts than a drafting holds: refuse the whole drafting.
        if (shaft > TWeaveData::kMaxY)
            return QString();
        // The result is 1-based shaft numbers, each followed by a comma, e.g. "1,3,5,"; an empty
        // text means no drafting could be made.
        out += QString::number(shaft) + u',';
    }
    return out;
}

QStringList ExpandList(const QString &text, const QString &separator, const TReporter &reporter)
{
    QString list = text;
    // A trailing separator is added if missing, before the text goes through TFabricCalculator's
    // Normalize and is split.
    if (!separator.isEmpty() && !text.trimmed().endsWith(separator))
        list += separator;
    TFabricCalculator calculator;
    calculator.Reporter = reporter;
    calculator.SetExpression(list);
    calculator.Separator = separator;
    return SplitText(calculator.Normalize(), separator);
}

void NumChuanZong(const QString &text, TWeaveData &drafting, TWeaveData &lifting,
                  const TReporter &reporter)
{
    drafting.Clear();
    const QStringList items = ExpandList(text, QStringLiteral(","), reporter);
    int max = 0;
    // Item k threads end k on shaft v, numbered from 1. A non-integer item leaves end k unthreaded
    // but still uses its position, so items "2", "x", "1" thread end 0 on shaft 2 and end 2 on
    // shaft 1.
    for (qsizetype k = 0; k < items.size(); ++k) {
        int v = 0;
        if (!TFabricCalculator::IsInteger(items[k], &v))
            continue;
        // An item naming a shaft outside 1..128, or an end beyond the 512 columns, is skipped
        // and does not count towards the number of shafts.
        if (v < 1 || v > TWeaveData::kMaxY || k >= drafting.AllocX() || v > drafting.AllocY())
            continue;
        max = std::max(max, v);
        drafting.Cells[size_t(k)][size_t(v - 1)] = 1;
    }
    // When no item was valid, the drafting is left cleared and both shaft counts keep their old
    // values.
    if (max > 0) {
        drafting.WeaveY = max;
        lifting.WeaveX = max;
    }
}

namespace {

Exception liftEntryError(int line, const QString &what)
{
    return Exception(QStringLiteral("ELiftingError"),
                     Tx(QStringLiteral("第 %1 行：%2")).arg(line).arg(what));
}

// The shafts one line of a digital lifting plan raises; throws for an item that is none.
QList<int> liftedShafts(const QString &line, int lineNumber, int maxShafts)
{
    QList<int> shafts;
    for (const QString &part : line.split(u',')) {
        const QString item = part.trimmed();
        // "1,3," and "1,,3" are slips of the pen, not picks of their own.
        if (item.isEmpty())
            continue;
        bool ok = false;
        // A repeated shaft such as "2,2" is kept and only sets the same cell twice.
        const int shaft = item.toInt(&ok);
        if (!ok || shaft < 1 || shaft > maxShafts)
            throw liftEntryError(
                lineNumber,
                Tx(QStringLiteral("“%1”不是 1 到 %2 的综框号")).arg(item).arg(maxShafts));
        shafts.append(shaft);
    }
    return shafts;
}

} // namespace

void NumWenBan(const QString &text, TWeaveData &lifting, int maxShafts, int maxPicks)
{
    // The shaft limit is further bounded by the allocation and kMaxY, and the pick limit by the
    // allocation.
    const int shafts = std::min({maxShafts, lifting.AllocX(), TWeaveData::kMaxY});
    const int picks = std::min(maxPicks, lifting.AllocY());
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineBreak);
    std::vector<std::pair<int, QList<int>>> rows;
    // Line k is pick k, so a blank line leaves its pick unchanged but still counts as a line. All
    // lines are parsed before any cell changes, so a throw leaves the lifting plan as it was.
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (lines[k].trimmed().isEmpty())
            continue;
        if (k >= picks)
            throw liftEntryError(int(k) + 1, Tx(QStringLiteral("纹板最多只有 %1 纬")).arg(picks));
        rows.emplace_back(int(k), liftedShafts(lines[k], int(k) + 1, shafts));
    }
    // Each given pick is cleared over the current shafts and refilled, and WeaveX and WeaveY only
    // grow. Lines "1,3", blank and "2" set pick 0 on shafts 1 and 3, leave pick 1 alone, set pick
    // 2 on shaft 2, and make WeaveY at least 3.
    for (const auto &[pick, raised] : rows) {
        for (int s = 0; s < lifting.WeaveX; ++s)
            lifting.SetCell(s, pick, 0);
        lifting.WeaveY = std::max(lifting.WeaveY, pick + 1);
        for (const int shaft : raised) {
            lifting.SetCell(shaft - 1, pick, 1);
            lifting.WeaveX = std::max(lifting.WeaveX, shaft);
        }
    }
}

namespace {

Exception dentError()
{
    return Exception(QStringLiteral("EReedError"),
                     Tx(QStringLiteral("每筘穿入数不能超过 %1")).arg(kMaxEndsPerDent));
}

} // namespace

QList<int> DentSizes(const TWeaveData &reed)
{
    QList<int> dents;
    int lastRow = -1;
    // Consecutive ends in the same reed row form one dent, and a change of row starts the next, so
    // rows 0,0,1,1,1,0 give dents of 2, 3 and 1. Only the first row holding 1 counts for each end.
    for (int x = 0; x < reed.WeaveX; ++x) {
        int row = -1;
        for (int y = 0; y < reed.WeaveY && row < 0; ++y)
            if (reed.Cell(x, y) == 1)
                row = y;
        // An end outside the reed plan neither starts nor ends a dent, as the spacing reads it.
        if (row < 0)
            continue;
        if (row == lastRow)
            ++dents.last();
        else
            dents.append(1);
        lastRow = row;
    }
    return dents;
}

int LargestDent(const TWeaveData &reed)
{
    const QList<int> dents = DentSizes(reed);
    // An empty reed plan has no dents and gives 0.
    return dents.isEmpty() ? 0 : *std::max_element(dents.begin(), dents.end());
}

void CheckDents(const TWeaveData &reed)
{
    if (LargestDent(reed) > kMaxEndsPerDent)
        throw dentError();
}

void UniformChuanKou(const QString &text, TWeaveData &reed)
{
    // A text that is not an integer falls back to 2 ends per dent.
    int size = 2;
    if (!TFabricCalculator::IsInteger(text, &size))
        size = 2;
    // A dent of no ends (or fewer) is not a reed: the call does nothing.
    if (size < 1)
        return;
    if (size > kMaxEndsPerDent)
        throw dentError();
    reed.Clear();
    // Starting at 1 makes the first flip land on row 0; with size 3 and 7 ends the rows are
    // 0,0,0,1,1,1,0.
    int row = 1;
    for (int e = 0; e < reed.WeaveX; ++e) {
        if (e % size == 0)
            row = 1 - row;
        reed.SetCell(e, row, 1);
    }
}

QStringList SplitReedItems(const QString &text)
{
    // "3*2" becomes "2=3" and a lone "4" becomes "4=1", so the left of '=' is the ends per dent
    // and the right the number of dents. Items with more than one '*' or an empty first part are
    // dropped.
    QStringList result;
    for (const QString &item : splitDelimitedText(text, u',')) {
        const QStringList parts = splitDelimitedText(item, u'*');
        if (parts.isEmpty() || parts[0].trimmed().isEmpty())
            continue;
        if (parts.size() == 1)
            result.append(parts[0] + QStringLiteral("=1"));
        else if (parts.size() == 2)
            result.append(parts[1] + u'=' + parts[0]);
    }
    return result;
}

void NumChuanKou(const QString &text, TWeaveData &reed)
{
    if (text.trimmed().isEmpty())
        return;
    // Every item is checked before the reed is cleared, so a dent that is too large throws and
    // leaves the reed plan unchanged.
    for (const QString &item : SplitReedItems(text)) {
        int k = 0;
        if (TFabricCalculator::IsInteger(item.left(item.indexOf(u'=')), &k) && k > kMaxEndsPerDent)
            throw dentError();
    }
    reed.Clear();
    int pos = 0;
    // Rows alternate per dent, starting on row 0 as in UniformChuanKou.
    int row = 1;
    for (const QString &item : SplitReedItems(text)) {
        const qsizetype eq = item.indexOf(u'=');
        int k = 0;
        int n = 0;
        // Items whose counts are not integers are skipped, and a count of 0 dents adds nothing.
        if (!TFabricCalculator::IsInteger(item.left(eq), &k)
            || !TFabricCalculator::IsInteger(item.mid(eq + 1), &n))
            continue;
        // A dent of fewer than one end is skipped.
        if (k < 1)
            continue;
        for (int d = 0; d < n; ++d) {
            // Dents end at the 512th column: a dent that would pass it, and all after it, are
            // dropped.
            if (pos + k > reed.AllocX())
                return;
            row = 1 - row;
            for (int i = 0; i < k; ++i)
                reed.SetCell(pos + i, row, 1);
            pos += k;
        }
    }
}

} // namespace qarna
