/*
 * Converts between TWeaveDatas and WIF weave-file text in both directions. WriteWif writes the
 * standard sections for threading and lifting plan, plus three private sections that hold the full
 * weave matrix, the reed matrix, and the captions and settings. ReadWif decodes the bytes and
 * parses them through WifText into sections with upper-cased keys. It checks every count against
 * the TWeaveData limits and builds threading and lifting from a lift plan, or else from tie-up
 * with treadling. It takes the weave from the private section when there is one, and otherwise
 * derives it from the draft. Errors are thrown as Exception and name the line they come from.
 */
#include "core/weave/wiffile.h"

#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/app/localtext.h"
#include "core/weave/loomdraft.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <optional>

namespace qarna {

namespace {

const QString kWeaveSection = QStringLiteral("PRIVATE QARNA WEAVE");
const QString kReedSection = QStringLiteral("PRIVATE QARNA REED");
const QString kInfoSection = QStringLiteral("PRIVATE QARNA INFO");
// Larger than any weave file can honestly be (512 ends of 128 cells each, with keys).
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
// Bounds the declared treadle count, and the treadle numbers in TIEUP and TREADLING when no count
// is declared.
constexpr int kMaxTreadles = 1024;

Exception wifError(const QString &message)
{
    return Exception(QStringLiteral("EWifError"), message);
}

// Lines count from 1 over the text after CR LF and lone CR have become LF.
Exception lineError(int line, const QString &message)
{
    return wifError(Tx(QStringLiteral("组织文件第 %1 行: %2")).arg(line).arg(message));
}

// Texts of the private sections keep line breaks and backslashes as \n and \\.
QString escape(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// Inverse of escape. A backslash before n or r gives that control character, and before any other
// character gives that character, so a doubled backslash yields one. A lone trailing backslash is
// kept.
QString unescape(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One column of a matrix: digits when every cell is below 10, else decimal values with commas.
QString columnText(const TWeaveData &m, int x, int rows)
{
    // A single cell of 10 or more switches the whole column to comma-separated decimals, because
    // run-together digits could not be split again. Example: cells 1, 12, 0 give "1,12,0", while
    // cells 1, 2, 0 give "120".
    bool wide = false;
    for (int y = 0; y < rows; ++y)
        wide = wide || m.Cell(x, y) >= 10;
    QString text;
    for (int y = 0; y < rows; ++y) {
        if (wide && y > 0)
            text += u',';
        text += wide ? QString::number(m.Cell(x, y)) : QString(QChar(u'0' + m.Cell(x, y)));
    }
    return text;
}

struct Entry
{
    QString value;
    // The line the entry came from, used in error messages.
    int line = 0;
};

struct Section
{
    // Line of the section's last header. A repeated header reopens the same section, its keys
    // merge, and later values replace earlier ones.
    int line = 0;
    QHash<QString, Entry> entries; // keys upper-case
    int looseLine = 0; // the first line that is not "key=value", or 0
};

// Sections whose every line the reader interprets; free text anywhere else is skipped.
bool isReadStrictly(const QString &name)
{
    static const QStringList strict {QStringLiteral("WIF"),
                                     QStringLiteral("CONTENTS"),
                                     QStringLiteral("WEAVING"),
                                     QStringLiteral("WARP"),
                                     QStringLiteral("WEFT"),
                                     QStringLiteral("THREADING"),
                                     QStringLiteral("LIFTPLAN"),
                                     QStringLiteral("TREADLING"),
                                     QStringLiteral("TIEUP"),
                                     kWeaveSection,
                                     kReedSection,
                                     kInfoSection};
    return strict.contains(name);
}

// The number part of a value: other programs write a comment after it ("4 ; shafts").
QString numericPart(const QString &value)
{
    return value.section(u';', 0, 0).trimmed();
}

class WifText
{
public:
    // Parses in one pass and expects LF line endings, as ReadWif prepares them. Blank lines and
    // lines starting with ; are skipped. A [name] line opens or reopens the upper-cased section,
    // and key=value lines go into the current section.
    explicit WifText(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        Section *current = nullptr;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const int number = int(i) + 1;
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[')) {
                if (!line.endsWith(u']'))
                    throw lineError(number, Tx(QStringLiteral("节名缺少 \"]\"")));
                const QString name = line.mid(1, line.size() - 2).trimmed().toUpper();
                current = &m_sections[name];
                current->line = number;
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            // This test comes before the "=" test, so any data before the first header is an
            // error, whether it is key=value or not.
            if (!current)
                throw lineError(number, Tx(QStringLiteral("数据不在任何节内")));
            // eq 0 is a line starting with "=". It has no key and counts as loose, like a line
            // without "=".
            if (eq <= 0) {
                if (current->looseLine == 0)
                    current->looseLine = number;
                continue;
            }
            current->entries.insert(line.left(eq).trimmed().toUpper(),
                                    Entry {line.mid(eq + 1).trimmed(), number});
        }
        // The check runs after all lines are read. When several strict sections hold loose lines,
        // hash order decides which one is reported.
        for (auto it = m_sections.constBegin(); it != m_sections.constEnd(); ++it)
            if (it->looseLine > 0 && isReadStrictly(it.key()))
                throw lineError(it->looseLine, Tx(QStringLiteral("应为 \"键=值\"")));
        // Runs last, so a strict section that CONTENTS leaves out is still checked for loose lines
        // above.
        applyContents();
    }

    const Section *section(const QString &name) const
    {
        const auto it = m_sections.constFind(name);
        return it == m_sections.constEnd() ? nullptr : &*it;
    }

    std::optional<Entry> entry(const QString &section, const QString &key) const
    {
        const Section *s = this->section(section);
        if (!s)
            return std::nullopt;
        const auto it = s->entries.constFind(key.toUpper());
        if (it == s->entries.constEnd())
            return std::nullopt;
        return *it;
    }

    // A count key: absent gives fallback; present must be an integer in 0..max.
    int count(const QString &section, const QString &key, int fallback, int max,
              const QString &what) const
    {
        const auto e = entry(section, key);
        if (!e)
            return fallback;
        bool ok = false;
        // numericPart drops a trailing comment, so "4 ; shafts" reads as 4. Non-numbers and
        // negatives are refused before the max test.
        const int v = numericPart(e->value).toInt(&ok);
        if (!ok || v < 0)
            throw lineError(e->line, Tx(QStringLiteral("%1 \"%2\" 不是有效的数")).arg(what, e->value));
        if (v > max)
            throw lineError(e->line, Tx(QStringLiteral("%1 %2 超过上限 %3")).arg(what).arg(v).arg(max));
        return v;
    }

    std::optional<bool> flag(const QString &section, const QString &key) const
    {
        const auto e = entry(section, key);
        if (!e)
            return std::nullopt;
        const QString v = numericPart(e->value).toLower();
        // Any other value, in any letter case, reads as false rather than as an error.
        return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on")
            || v == QLatin1String("1");
    }

    // The numbered entries of a data section (thread or pick number = value), checked against
    // 1..max.
    QList<std::pair<int, Entry>> numbered(const QString &name, int max, const QString &what) const
    {
        QList<std::pair<int, Entry>> list;
        const Section *s = section(name);
        if (!s)
            return list;
        for (auto it = s->entries.constBegin(); it != s->entries.constEnd(); ++it) {
            bool ok = false;
            // Upper-casing leaves digits as they are. A key such as "2A" or "0" is refused rather
            // than skipped.
            const int n = it.key().toInt(&ok);
            if (!ok || n < 1)
                throw lineError(it->line,
                                Tx(QStringLiteral("[%1] 的键 \"%2\" 不是序号")).arg(name, it.key()));
            if (n > max)
                throw lineError(it->line,
                                Tx(QStringLiteral("%1 %2 超过上限 %3")).arg(what).arg(n).arg(max));
            // Entries come in hash order, not number order. Every caller either sets cells by
            // number or looks for the highest, so the order has no effect.
            list.append({n, *it});
        }
        return list;
    }

private:
    // With a [CONTENTS] section, only the sections it declares true are part of the file.
    void applyContents()
    {
        const auto contents = m_sections.constFind(QStringLiteral("CONTENTS"));
        if (contents == m_sections.constEnd())
            return;
        for (auto it = m_sections.begin(); it != m_sections.end();) {
            // WIF and CONTENTS are kept although CONTENTS does not list them. Any other section
            // not marked true, the private ones included, is erased.
            const bool always
                = it.key() == QLatin1String("WIF") || it.key() == QLatin1String("CONTENTS");
            if (always || flag(QStringLiteral("CONTENTS"), it.key()).value_or(false))
                ++it;
            else
                it = m_sections.erase(it);
        }
    }

    QHash<QString, Section> m_sections;
};

// A list of numbers "1,3,4"; 0 stands for none. Each must lie in 0..max.
QList<int> numberList(const Entry &e, int max, const QString &what)
{
    QList<int> values;
    // SkipEmptyParts lets "1,,3" and an empty value pass. Zeros are accepted but left out, so "0"
    // yields an empty list.
    for (const QString &part : numericPart(e.value).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (!ok || v < 0)
            throw lineError(e.line,
                            Tx(QStringLiteral("\"%1\" 不是有效的%2")).arg(part.trimmed(), what));
        if (v > max)
            throw lineError(e.line, Tx(QStringLiteral("%1 %2 超过上限 %3")).arg(what).arg(v).arg(max));
        if (v > 0)
            values.append(v);
    }
    return values;
}

// A private matrix section: "n=column text" for columns 1..cols, rows cells each.
void readMatrix(const WifText &wif, const QString &name, TWeaveData &m, int cols, int rows)
{
    // Clear runs before any cell is set, so columns and cells the section leaves out stay 0.
    m.Clear();
    for (const auto &[n, e] : wif.numbered(name, cols, Tx(QStringLiteral("列号")))) {
        QList<int> cells;
        const QString value = numericPart(e.value);
        // A comma anywhere selects the decimal form that columnText writes, and there an empty
        // part is an error. Otherwise each character is one digit.
        if (value.contains(u',')) {
            for (const QString &part : value.split(u',')) {
                bool ok = false;
                const int v = part.trimmed().toInt(&ok);
                if (!ok || v < 0 || v > 255)
                    throw lineError(e.line, Tx(QStringLiteral("\"%1\" 不是有效的格值")).arg(part));
                cells.append(v);
            }
        } else {
            for (const QChar c : value) {
                if (c < u'0' || c > u'9')
                    throw lineError(e.line, Tx(QStringLiteral("\"%1\" 不是有效的格值")).arg(c));
                cells.append(c.unicode() - u'0');
            }
        }
        // Too many cells is an error rather than a cut. Rows past the cells given stay 0.
        if (cells.size() > rows)
            throw lineError(e.line,
                            Tx(QStringLiteral("格数 %1 超过行数 %2")).arg(cells.size()).arg(rows));
        for (int y = 0; y < int(cells.size()); ++y)
            m.SetCell(n - 1, y, quint8(cells[y]));
    }
}

// The text of a weave file: UTF-8; else the Chinese code page of a Windows program when the
// bytes are valid GBK; else the Western one, where "Café" comes from.
QString decodeWifText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The stateless decoder flags any invalid UTF-8 sequence through hasError, which moves on to
    // the next code page.
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
    // Named code pages work only where the Qt build supports them, and isValid reports that. If
    // neither is available, the bytes are read as Latin-1.
    if (gbk.isValid()) {
        text = gbk(bytes);
        if (!gbk.hasError())
            return text;
    }
    QStringDecoder western("windows-1252", QStringDecoder::Flag::Stateless);
    if (western.isValid())
        return western(bytes);
    return QString::fromLatin1(bytes);
}

// An end threaded on several shafts rises whenever one of them rises.
void weaveFromDraft(TWeaveData &weave, const TWeaveData &lifting, const TWeaveData &drafting)
{
    // Cell (e, p) becomes 1 when some shaft that end e is threaded on is lifted on pick p.
    // Example: with end 2 on shaft 1, and shaft 1 lifted on picks 0 and 3, cells (2, 0) and (2, 3)
    // are raised. The weave's WeaveX and WeaveY must already be set.
    weave.Clear();
    for (int e = 0; e < weave.WeaveX; ++e)
        for (int s = 0; s < drafting.WeaveY; ++s) {
            if (drafting.Cell(e, s) == 0)
                continue;
            for (int p = 0; p < weave.WeaveY; ++p)
                if (lifting.Cell(s, p) != 0)
                    weave.SetCell(e, p, 1);
        }
}

} // namespace

// Builds the whole file as text and returns UTF-8, which ReadWif's first decoding branch accepts.
QByteArray WriteWif(const TWeaveDatas &d)
{
    const TWeaveData &w = d.Weave;
    const int ends = w.WeaveX;
    const int picks = w.WeaveY;
    // Threading has one row per shaft and the lift plan one column per shaft, and the two counts
    // may differ.
    const int shafts = d.ChuanZong.WeaveY;
    const int liftColumns = d.WenBan.WeaveX;
    QString out;
    auto line = [&out](const QString &text) { out += text + u'\n'; };
    auto pair = [&line](const QString &key, const QString &value) { line(key + u'=' + value); };
    line(QStringLiteral("[WIF]"));
    // Fixed header values. ReadWif only checks that the [WIF] section is there.
    pair(QStringLiteral("Version"), QStringLiteral("1.1"));
    pair(QStringLiteral("Date"), QStringLiteral("April 20, 1997"));
    pair(QStringLiteral("Developers"), QStringLiteral("wif@mhsoft.com"));
    pair(QStringLiteral("Source Program"), QStringLiteral("Qarna"));
    line(QString());
    line(QStringLiteral("[CONTENTS]"));
    // Every section written must be declared true here, because ReadWif erases undeclared sections
    // whenever CONTENTS exists.
    for (const char *section : {"WEAVING", "WARP", "WEFT", "TEXT", "THREADING", "LIFTPLAN"})
        pair(QLatin1String(section), QStringLiteral("true"));
    for (const QString &section : {kWeaveSection, kReedSection, kInfoSection})
        pair(section, QStringLiteral("true"));
    line(QString());
    line(QStringLiteral("[WEAVING]"));
    // The larger of the two counts, so every shaft number written in THREADING and LIFTPLAN stays
    // within Shafts.
    pair(QStringLiteral("Shafts"), QString::number(std::max(shafts, liftColumns)));
    // Treadles mirrors the lift columns. No TIEUP or TREADLING is written, so a reader takes
    // LIFTPLAN.
    pair(QStringLiteral("Treadles"), QString::number(liftColumns));
    pair(QStringLiteral("Rising Shed"), QStringLiteral("true"));
    line(QString());
    line(QStringLiteral("[WARP]"));
    pair(QStringLiteral("Threads"), QString::number(ends));
    line(QString());
    line(QStringLiteral("[WEFT]"));
    pair(QStringLiteral("Threads"), QString::number(picks));
    line(QString());
    line(QStringLiteral("[TEXT]"));
    pair(QStringLiteral("Title"), escape(w.WeaveCaption));
    line(QString());
    line(QStringLiteral("[THREADING]"));
    for (int e = 0; e < ends; ++e) {
        QStringList marks;
        // An end on no shaft, or a pick with no shaft raised, is left out. ReadWif treats that the
        // same as an all-zero column.
        for (int s = 0; s < shafts; ++s)
            if (d.ChuanZong.Cell(e, s) != 0)
                marks.append(QString::number(s + 1));
        if (!marks.isEmpty())
            pair(QString::number(e + 1), marks.join(u','));
    }
    line(QString());
    line(QStringLiteral("[LIFTPLAN]"));
    for (int p = 0; p < picks; ++p) {
        QStringList raised;
        for (int s = 0; s < liftColumns; ++s)
            if (d.WenBan.Cell(s, p) != 0)
                raised.append(QString::number(s + 1));
        if (!raised.isEmpty())
            pair(QString::number(p + 1), raised.join(u','));
    }
    line(QString());
    // The private matrices keep every cell value, including values above 1, which the threading
    // and lift plan cannot hold.
    line(u'[' + kWeaveSection + u']');
    for (int e = 0; e < ends; ++e)
        pair(QString::number(e + 1), columnText(w, e, picks));
    line(QString());
    line(u'[' + kReedSection + u']');
    for (int e = 0; e < ends; ++e)
        pair(QString::number(e + 1), columnText(d.ChuanKou, e, 2));
    line(QString());
    line(u'[' + kInfoSection + u']');
    // ReadWif prefers this caption over the TEXT title.
    pair(QStringLiteral("Caption"), escape(w.WeaveCaption));
    pair(QStringLiteral("WeaveKind"), QString::number(w.WeaveKind));
    pair(QStringLiteral("ScaleSurface"), QString::number(w.ScaleSurface));
    pair(QStringLiteral("ScaleInside"), QString::number(w.ScaleInside));
    // Shafts and LiftColumns keep the two matrix heights separately, since WEAVING holds only
    // their maximum.
    pair(QStringLiteral("Shafts"), QString::number(shafts));
    pair(QStringLiteral("LiftColumns"), QString::number(liftColumns));
    pair(QStringLiteral("NoKou"), escape(w.NoKou));
    pair(QStringLiteral("NoZong"), escape(w.NoZong));
    pair(QStringLiteral("NoWenBan"), escape(w.NoWenBan));
    return out.toUtf8();
}

// Checks the size before decoding, drops a byte order mark and normalises line endings before
// parsing. result is assigned only at the end, so a throw leaves it as it was.
void ReadWif(const QByteArray &bytes, TWeaveDatas &result, QStringList *notes)
{
    if (bytes.size() > kMaxFileSize)
        throw wifError(Tx(QStringLiteral("组织文件太大(超过 %1 字节)")).arg(kMaxFileSize));
    QString text = decodeWifText(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF must be replaced before lone CR. Otherwise each pair would become two line breaks and
    // shift the line numbers in later errors.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const WifText wif(text);
    if (!wif.section(QStringLiteral("WIF")))
        throw wifError(Tx(QStringLiteral("不是 WIF 组织文件: 缺少 [WIF] 节")));

    const int maxEnds = TWeaveData::kMaxX;
    const int maxPicks = TWeaveData::kMaxY;
    const int maxShafts = TWeaveData::kMaxY;
    const QString weaving = QStringLiteral("WEAVING");
    int shafts
        = wif.count(weaving, QStringLiteral("Shafts"), 0, maxShafts, Tx(QStringLiteral("综框数")));
    const int treadles
        = wif.count(weaving, QStringLiteral("Treadles"), 0, kMaxTreadles, Tx(QStringLiteral("踏板数")));
    // A missing Rising Shed key counts as rising.
    const bool rising = wif.flag(weaving, QStringLiteral("Rising Shed")).value_or(true);
    // Counts are read without a bound first, so that a refusal can say what the file holds.
    int ends = wif.count(QStringLiteral("WARP"), QStringLiteral("Threads"), -1, INT_MAX,
                         Tx(QStringLiteral("经纱数")));
    int picks = wif.count(QStringLiteral("WEFT"), QStringLiteral("Threads"), -1, INT_MAX,
                          Tx(QStringLiteral("纬纱数")));
    const auto lineOf = [&wif](const QString &section) {
        const auto e = wif.entry(section, QStringLiteral("Threads"));
        return e ? e->line : 0;
    };
    const auto refuseOver
        = [](int line, const QString &section, int count, int max, const QString &what) {
              throw lineError(line,
                              Tx(QStringLiteral("组织文件有 %1 根%2，本系统最多 %3 根 ([%4])"))
                                  .arg(count)
                                  .arg(what)
                                  .arg(max)
                                  .arg(section));
          };
    // An explicit 0 is refused here. An absent count is caught only after the highest entry is
    // known.
    if (ends == 0 || picks == 0)
        throw lineError(lineOf(ends == 0 ? QStringLiteral("WARP") : QStringLiteral("WEFT")),
                        Tx(QStringLiteral("%1数为 0，文件中没有组织"))
                            .arg(ends == 0 ? QStringLiteral("经纱") : QStringLiteral("纬纱")));
    if (ends > maxEnds)
        refuseOver(lineOf(QStringLiteral("WARP")), QStringLiteral("WARP"), ends, maxEnds,
                   Tx(QStringLiteral("经纱")));
    if (picks > maxPicks)
        refuseOver(lineOf(QStringLiteral("WEFT")), QStringLiteral("WEFT"), picks, maxPicks,
                   Tx(QStringLiteral("纬纱")));

    // Without a declared count, the highest numbered entry decides.
    const auto threading = wif.numbered(QStringLiteral("THREADING"), ends >= 0 ? ends : INT_MAX,
                                        Tx(QStringLiteral("经纱序号")));
    // A lift plan, when present, wins, and TIEUP and TREADLING are then not read.
    const bool hasLiftPlan = wif.section(QStringLiteral("LIFTPLAN")) != nullptr;
    const QString liftSection
        = hasLiftPlan ? QStringLiteral("LIFTPLAN") : QStringLiteral("TREADLING");
    const auto lifts
        = wif.numbered(liftSection, picks >= 0 ? picks : INT_MAX, QStringLiteral("纬纱序号"));
    // The highest numbered entry and its line.
    const auto highest = [](const QList<std::pair<int, Entry>> &entries) {
        // Starts at 0, so an empty or absent section gives a count of 0, which is refused below.
        std::pair<int, int> top {0, 0};
        for (const auto &[n, e] : entries)
            if (n > top.first)
                top = {n, e.line};
        return top;
    };
    if (ends < 0) {
        const auto [count, line] = highest(threading);
        ends = count;
        if (ends > maxEnds)
            refuseOver(line, QStringLiteral("THREADING"), ends, maxEnds, Tx(QStringLiteral("经纱")));
    }
    if (picks < 0) {
        const auto [count, line] = highest(lifts);
        picks = count;
        if (picks > maxPicks)
            refuseOver(line, liftSection, picks, maxPicks, QStringLiteral("纬纱"));
    }
    // Without a declared count, shaft numbers up to the matrix limit are accepted.
    const int shaftLimit = shafts > 0 ? shafts : maxShafts;

    TWeaveDatas d;
    TWeaveData &drafting = d.ChuanZong;
    TWeaveData &lifting = d.WenBan;
    int highestShaft = 0;
    for (const auto &[n, e] : threading)
        for (const int s : numberList(e, shaftLimit, Tx(QStringLiteral("综框号")))) {
            // Threading is stored as end by shaft and lifting as shaft by pick, so the indices
            // swap between the two loops.
            drafting.SetCell(n - 1, s - 1, 1);
            highestShaft = std::max(highestShaft, s);
        }
    if (hasLiftPlan) {
        for (const auto &[n, e] : lifts)
            for (const int s : numberList(e, shaftLimit, Tx(QStringLiteral("综框号")))) {
                lifting.SetCell(s - 1, n - 1, 1);
                highestShaft = std::max(highestShaft, s);
            }
    } else {
        // Tie-up with treadling: the lifting plan of a pick is every shaft tied to one of the
        // treadles pressed on it.
        QHash<int, QList<int>> tieup;
        // A treadle pressed without a tie-up line lifts nothing, because value returns an empty
        // list.
        const int treadleLimit = treadles > 0 ? treadles : kMaxTreadles;
        for (const auto &[n, e] :
             wif.numbered(QStringLiteral("TIEUP"), treadleLimit, Tx(QStringLiteral("踏板号"))))
            tieup.insert(n, numberList(e, shaftLimit, QStringLiteral("综框号")));
        for (const auto &[n, e] : lifts)
            for (const int t : numberList(e, treadleLimit, Tx(QStringLiteral("踏板号"))))
                for (const int s : tieup.value(t)) {
                    lifting.SetCell(s - 1, n - 1, 1);
                    highestShaft = std::max(highestShaft, s);
                }
    }
    if (ends == 0 || picks == 0)
        throw wifError(
            Tx(QStringLiteral("组织文件中没有%1"))
                .arg(ends == 0 ? QStringLiteral("穿综") : QStringLiteral("纹板或踏板顺序")));
    // Without a declared count, the highest shaft used anywhere becomes the count. Example:
    // threading and lifting on shafts 1 to 4 give 4.
    if (shafts == 0)
        shafts = highestShaft;
    // Inverts only shafts 0 to shafts - 1. Example with 4 shafts: a pick listing 1 and 3 ends up
    // with shafts 2 and 4 raised.
    if (!rising) {
        // Sinking shed: the plan names the shafts lowered; the others rise.
        for (int p = 0; p < picks; ++p)
            for (int s = 0; s < shafts; ++s)
                lifting.SetCell(s, p, lifting.Cell(s, p) != 0 ? 0 : 1);
    }

    const QString info = kInfoSection;
    // The private section gives back the heights WriteWif kept. Without it, both heights are the
    // shaft count.
    const int draftRows
        = wif.count(info, QStringLiteral("Shafts"), shafts, maxShafts, Tx(QStringLiteral("综框数")));
    const int liftColumns = wif.count(info, QStringLiteral("LiftColumns"), shafts, maxShafts,
                                      Tx(QStringLiteral("纹板列数")));
    TWeaveData &w = d.Weave;
    // Set before weaveFromDraft, which reads these sizes from the weave and the drafting.
    w.WeaveX = ends;
    w.WeaveY = picks;
    drafting.WeaveX = ends;
    drafting.WeaveY = draftRows;
    lifting.WeaveX = liftColumns;
    lifting.WeaveY = picks;
    d.ChuanKou.WeaveX = ends;
    d.ChuanKou.WeaveY = 2;

    // The private weave section wins. Otherwise the weave is rebuilt from the draft, which gives
    // only 0 and 1 cells.
    if (wif.section(kWeaveSection))
        readMatrix(wif, kWeaveSection, w, ends, picks);
    else
        weaveFromDraft(w, lifting, drafting);
    // The reed matrix comes only from the private section. Without it, ChuanKou gets only its
    // size.
    if (wif.section(kReedSection)) {
        readMatrix(wif, kReedSection, d.ChuanKou, ends, 2);
        CheckDents(d.ChuanKou);
    }

    auto textOf = [&wif](const QString &section, const QString &key) {
        const auto e = wif.entry(section, key);
        return e ? unescape(e->value) : QString();
    };
    // The test is on the key's presence, so an empty private caption still wins over the TEXT
    // title.
    w.WeaveCaption = wif.entry(info, QStringLiteral("Caption"))
        ? textOf(info, QStringLiteral("Caption"))
        : textOf(QStringLiteral("TEXT"), QStringLiteral("Title"));
    auto number = [&](const QString &key) {
        const auto e = wif.entry(info, key);
        if (!e)
            return 0;
        bool ok = false;
        // Unlike count, this reads the whole value without dropping a ; comment, and it accepts
        // negatives.
        const int v = e->value.toInt(&ok);
        if (!ok)
            throw lineError(e->line, Tx(QStringLiteral("\"%1\" 不是有效的数")).arg(e->value));
        return v;
    };
    w.WeaveKind = number(QStringLiteral("WeaveKind"));
    w.ScaleSurface = number(QStringLiteral("ScaleSurface"));
    w.ScaleInside = number(QStringLiteral("ScaleInside"));
    w.NoKou = textOf(info, QStringLiteral("NoKou"));
    w.NoZong = textOf(info, QStringLiteral("NoZong"));
    w.NoWenBan = textOf(info, QStringLiteral("NoWenBan"));
    // Colour sections are not read. When CONTENTS exists, they count here only if it declares
    // them. The note is added only when the caller passes a list.
    const bool coloured = wif.section(QStringLiteral("COLOR TABLE"))
        || wif.section(QStringLiteral("WARP COLORS")) || wif.section(QStringLiteral("WEFT COLORS"));
    if (coloured && notes)
        notes->append(Tx(QStringLiteral(
            "文件中的纱线颜色(色表、经纱颜色、纬纱颜色)不存入组织库，只读入组织和上机图。")));
    result = std::move(d);
}

void SaveWifFile(const QString &path, const TWeaveDatas &weave)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw wifError(Tx(QStringLiteral("无法写入组织文件 %1: %2")).arg(path, file.errorString()));
    file.write(WriteWif(weave));
    if (!file.commit())
        throw wifError(Tx(QStringLiteral("无法写入组织文件 %1: %2")).arg(path, file.errorString()));
}

void LoadWifFile(const QString &path, TWeaveDatas &weave, QStringList *notes)
{
    QByteArray bytes;
    try {
        // Given the same size bound as ReadWif. Its exceptions are rethrown as EWifError with the
        // same message.
        bytes = ReadInputFile(path, kMaxFileSize, Tx(QStringLiteral("组织文件")));
    } catch (const std::exception &e) {
        throw wifError(exceptionMessage(e));
    }
    ReadWif(bytes, weave, notes);
}

} // namespace qarna
