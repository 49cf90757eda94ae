/*
 * Loads a garment model's regions from a Name=Value region file, checking every key and grid size
 * and replacing a warped region's grid with its subdivided one. Parsing errors throw Exception
 * with the EConvertError class and the file, region and key. TMapGrid keeps the engine's per-pixel
 * records in zeroed storage and clears only the rectangle written since its last reset. The
 * offsets file holds 24 offset lines followed by optional per-region fabric lines, and is written
 * back in GBK with CRLF line ends.
 */
#include "core/tryon/showdesign.h"

#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/app/localtext.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <functional>
#include <optional>

namespace qarna {

namespace {

// The exception class every parsing failure of the region and offsets files is thrown with.
const QString kErrorClass = QStringLiteral("EConvertError");
// More grid points than any photograph can use; a larger count is a damaged file.
constexpr qint64 kMaxGridPoints = 4'000'000;
// A region file of 24 regions with large grids stays far below this.
constexpr qint64 kMaxRegionFileSize = 16 * 1024 * 1024;

// The Name=Value lines of a text file; names compare without case and the first line of a name
// wins, as a string list's values do.
class TNameValues
{
public:
    // Lines without '=' or with an empty name (the '=' at the start) are skipped. Names are
    // lower-cased for lookup, and values are kept untrimmed.
    explicit TNameValues(const QString &text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString name = line.left(eq).toLower();
            if (!m_values.contains(name))
                m_values.insert(name, line.mid(eq + 1));
        }
    }
    // An absent name gives an empty string, which the strict parsers reject.
    QString value(const QString &name) const { return m_values.value(name.toLower()); }

private:
    QHash<QString, QString> m_values;
};

QString readRegionFile(const QString &path)
{
    return decodeText(ReadInputFile(path, kMaxRegionFileSize, Tx(QStringLiteral("部位文件"))));
}

// Base 10 after trimming: "12abc" and an empty string fail, while " -7 " gives -7.
std::optional<int> strictInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// "true" and "false" in any case, or any integer with nonzero meaning true: "2" gives true and
// "yes" fails.
std::optional<bool> strictBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = strictInt(t))
        return *number != 0;
    return std::nullopt;
}

// Reads the keys of one region, naming the region and the key in every failure.
class TRegionReader
{
public:
    // The reader keeps a reference to values, so the name-value table must outlive it.
    TRegionReader(const TNameValues &values, const QString &file, int n)
        : m_values(values), m_file(file), m_n(n)
    {
    }

    // Keys are the name followed by the region number, as "WcTop3" for region 3.
    QString key(const char *name) const { return QLatin1String(name) + QString::number(m_n); }
    QString text(const char *name) const { return m_values.value(key(name)); }

    // A missing key throws as well, because its empty value is not an integer.
    int integer(const char *name) const
    {
        const QString raw = text(name);
        if (const auto value = strictInt(raw))
            return *value;
        fail(Tx(QStringLiteral("%1 的值 \"%2\" 不是整数")).arg(key(name), raw));
    }

    // Only a blank or missing value falls back; any other text must parse as a boolean.
    bool boolean(const char *name, bool fallback) const
    {
        const QString raw = text(name);
        if (raw.trimmed().isEmpty())
            return fallback;
        if (const auto value = strictBool(raw))
            return *value;
        fail(Tx(QStringLiteral("%1 的值 \"%2\" 不是布尔值")).arg(key(name), raw));
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw Exception(kErrorClass,
                        Tx(QStringLiteral("部位文件 %1 第 %2 个部位: %3"))
                            .arg(QDir::toNativeSeparators(m_file))
                            .arg(m_n)
                            .arg(what));
    }

private:
    const TNameValues &m_values;
    QString m_file;
    int m_n;
};

// Splits a point list and fills the region's points; the region's sizes are already checked.
void fillPoints(TShowPanel &region, const QString &listKey,
                const std::function<void(const QString &)> &fail)
{
    // Each call to fail must throw, since the code after it dereferences the parsed values. WcLie
    // must be at least 1 for the modulo below, which the callers check first.
    const QStringList entries = region.AllWCPos.split(QLatin1Char('|'));
    // Entries beyond WCCount are ignored.
    if (entries.size() < region.WCCount)
        fail(Tx(QStringLiteral("%1 只有 %2 个点, 需要 %3 个"))
                 .arg(listKey)
                 .arg(entries.size())
                 .arg(region.WCCount));
    std::vector<TRmbPos> points(size_t(region.WCCount));
    for (int i = 0; i < region.WCCount; ++i) {
        const QString &entry = entries[i];
        // A point may carry more numbers than x and y (a depth, say); those are not used.
        const QStringList numbers = entry.split(QLatin1Char(','));
        const auto x = numbers.size() < 2 ? std::nullopt : strictInt(numbers[0]);
        const auto y = numbers.size() < 2 ? std::nullopt : strictInt(numbers[1]);
        if (!x || !y)
            fail(Tx(QStringLiteral("%1 的第 %2 个点 \"%3\" 不是 x,y 两个整数"))
                     .arg(listKey)
                     .arg(i + 1)
                     .arg(entry));
        TRmbPos &p = points[size_t(i)];
        p.X = *x;
        p.Y = *y;
        // Later rules win: last column, then last row, then the last point.
        if ((i + 1) % region.WcLie == 0)
            p.Kind = 2;
        if (i >= region.WCCount - region.WcLie)
            p.Kind = 1;
        if (i + 1 == region.WCCount)
            p.Kind = 3;
    }
    // The region's points are replaced only after every entry parsed, so a failure keeps the old
    // ones.
    region.Points = std::move(points);
}

void checkRegionSizes(const TShowPanel &r, const TRegionReader &reader)
{
    // Throws for a grid without rows or columns, or with an implausible point count.
    if (r.WcLie < 1 || r.WcHang < 1)
        reader.fail(Tx(QStringLiteral("网格行数 %1 和列数 %2 必须大于 0"))
                        .arg(reader.key("WcHang"), reader.key("WcLie")));
    if (r.WCCount < 1 || r.WCCount > kMaxGridPoints)
        reader.fail(
            Tx(QStringLiteral("%1 的点数 %2 不合理")).arg(reader.key("WCCount")).arg(r.WCCount));
}

// A grid spacing below one pixel loads, but that region cannot be drawn.
QString spacingProblem(const TShowPanel &r, const TRegionReader &reader, int n)
{
    // Returns a message instead of throwing, so the region still loads and is stored as Unusable.
    if (r.HSpace >= 1 && r.VSpace >= 1)
        return {};
    return Tx(QStringLiteral("第 %1 个部位 %2 的网格间距 %3=%4、%5=%6 细分后小于 1 像素，无法着装"))
        .arg(n)
        .arg(r.WcName)
        .arg(reader.key("HSpace"))
        .arg(r.HSpace)
        .arg(reader.key("VSpace"))
        .arg(r.VSpace);
}

// Builds region n from its numbered keys. Any key error throws before the caller's regions are
// touched.
std::unique_ptr<TShowPanel> readRegion(const TNameValues &values, const QString &file, int n)
{
    const TRegionReader reader(values, file, n);
    auto region = std::make_unique<TShowPanel>();
    TShowPanel &r = *region;
    // Every integer key is required; a missing one fails with its key name.
    r.Top = reader.integer("WcTop");
    r.Left = reader.integer("WcLeft");
    r.WcHang = reader.integer("WcHang");
    r.WcLie = reader.integer("WcLie");
    r.HSpace = reader.integer("HSpace");
    r.VSpace = reader.integer("VSpace");
    r.DepartsTo = reader.integer("DepartsTo");
    r.WCCount = reader.integer("WCCount");
    r.Layers = reader.integer("Layers");
    r.LayerColors = reader.integer("LayerColors");
    r.MustMapping = reader.integer("MustMapping");
    r.AllWCPos = reader.text("AllWCPos");
    // FileWCPos keeps the file's own point list, while AllWCPos may be replaced by the subdivided
    // one below.
    r.FileWCPos = r.AllWCPos;
    r.SubPosition = reader.text("SubPosition");
    r.HandDrawing = reader.boolean("HandDrawing", false);
    r.IsUsed = reader.boolean("IsUsed", true);
    r.WcName = reader.text("WcName");
    r.WcEName = reader.text("WcEName");

    QString listKey = reader.key("AllWCPos");
    if (r.MustMapping == 1) {
        // A warped region uses its subdivided grid.
        if (r.DepartsTo < 1)
            reader.fail(Tx(QStringLiteral("%1 的细分倍数 %2 必须大于 0"))
                            .arg(reader.key("DepartsTo"))
                            .arg(r.DepartsTo));
        // This call only throws here, so the subdivision below never runs on a grid without rows
        // or columns.
        if (r.WcLie < 1 || r.WcHang < 1)
            checkRegionSizes(r, reader);
        // Each of the DepartsTo steps adds points between grid lines: WcHang 5, WcLie 4 and
        // DepartsTo 3 give a 13 x 10 grid of 130 points.
        const qint64 hang = qint64(r.WcHang - 1) * r.DepartsTo + 1;
        const qint64 lie = qint64(r.WcLie - 1) * r.DepartsTo + 1;
        // Each side is checked before the product, which could pass any integer type.
        if (hang > kMaxGridPoints || lie > kMaxGridPoints || hang * lie > kMaxGridPoints)
            reader.fail(Tx(QStringLiteral("细分后的网格 %1 x %2 过大")).arg(lie).arg(hang));
        r.AllWCPos = r.SubPosition;
        r.WcHang = int(hang);
        r.WcLie = int(lie);
        r.WCCount = r.WcLie * r.WcHang;
        // Integer division: HSpace 30 with DepartsTo 3 gives 10, but HSpace 2 gives 0, which marks
        // the region Unusable.
        r.HSpace /= r.DepartsTo;
        r.VSpace /= r.DepartsTo;
        listKey = reader.key("SubPosition");
    }
    // Checked again after any subdivision, because WCCount from the file may differ from the grid
    // size.
    checkRegionSizes(r, reader);
    r.Unusable = spacingProblem(r, reader, n);
    // Point errors name the list actually read, SubPosition for a warped region.
    fillPoints(r, listKey, [&](const QString &what) { reader.fail(what); });
    return region;
}

} // namespace

int maskBand(int green)
{
    // 156 to 165 give band 9, 166 gives 8 and 245 gives 1; values outside 156 to 245 give 0.
    if (green < 156 || green > 245)
        return 0;
    return 9 - (green - 156) / 10;
}

void TMapGrid::Resize(int width, int height)
{
    // An unchanged size keeps the allocation and clears only the written rectangle.
    if (width == m_width && height == m_height && m_cells) {
        Reset();
        return;
    }
    // The old storage is freed first, so an allocation failure leaves an empty grid of size 0 x 0.
    Release();
    const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    // A zero or negative side leaves the grid without storage.
    if (count == 0)
        return;
    // calloc hands back zeroed records, which Reset relies on by clearing only written rows.
    auto *cells = static_cast<TMapRecord *>(std::calloc(count, sizeof(TMapRecord)));
    if (!cells)
        throw Exception(
            QStringLiteral("EOutOfMemory"),
            Tx(QStringLiteral("内存不足, 无法建立 %1 x %2 的映射表")).arg(width).arg(height));
    m_cells.reset(cells);
    m_width = width;
    m_height = height;
}

void TMapGrid::Reset()
{
    // Clearing row by row over m_written relies on every write having gone through Set, which
    // grows that rectangle.
    if (!m_cells || m_written.isEmpty()) {
        m_written = QRect();
        return;
    }
    TMapRecord *cells = m_cells.get();
    for (int y = m_written.top(); y <= m_written.bottom(); ++y)
        std::fill_n(cells + qsizetype(y) * m_width + m_written.left(), m_written.width(),
                    TMapRecord {});
    m_written = QRect();
}

void TMapGrid::Release()
{
    m_cells.reset();
    m_width = 0;
    m_height = 0;
    m_written = QRect();
}

// There is no bounds check, so x and y must lie inside the grid. The written rectangle grows to
// the bounding box of all writes.
void TMapGrid::Set(int x, int y, const TMapRecord &record)
{
    m_cells.get()[qsizetype(y) * m_width + x] = record;
    m_written |= QRect(x, y, 1, 1);
}

TShowDesign::TShowDesign() = default;
TShowDesign::~TShowDesign() = default;

void TShowDesign::LoadRegions()
{
    // AllLayer must parse as an integer; a value of 0 or less loads no regions and leaves the
    // model empty.
    const TNameValues values(readRegionFile(ConfigPath));
    const auto count = strictInt(values.value(QStringLiteral("AllLayer")));
    if (!count)
        throw Exception(kErrorClass,
                        Tx(QStringLiteral("部位文件 %1: AllLayer 的值 \"%2\" 不是整数"))
                            .arg(QDir::toNativeSeparators(ConfigPath),
                                 values.value(QStringLiteral("AllLayer"))));
    // Everything is read first, so a damaged file leaves the regions in use as they were.
    std::vector<std::unique_ptr<TShowPanel>> loaded;
    for (int n = 1; n <= *count; ++n)
        loaded.push_back(readRegion(values, ConfigPath, n));
    // The old regions are dropped only after every region has parsed.
    ClearRegions();
    Regions = std::move(loaded);
    RegionCount = int(Regions.size());
}

void TShowDesign::ClearRegions()
{
    Regions.clear();
    RegionCount = 0;
}

TShowPanel &TShowDesign::AddRegion()
{
    // Regions are held by unique_ptr, so the returned reference stays valid when the vector grows.
    Regions.push_back(std::make_unique<TShowPanel>());
    RegionCount = int(Regions.size());
    return *Regions.back();
}

QStringList TShowDesign::RegionNames(const QString &language) const
{
    const TNameValues values(readRegionFile(ConfigPath));
    // An unreadable AllLayer gives no names rather than throwing.
    const int count = strictInt(values.value(QStringLiteral("AllLayer"))).value_or(0);
    const bool english = language.trimmed().toLower() == QLatin1String("english");
    const QLatin1String key(english ? "WcEName" : "WcName");
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names.append(QString::number(n) + QLatin1Char(':')
                     + values.value(key + QString::number(n)));
    return names;
}

void TShowDesign::ParsePoints(int n)
{
    TShowPanel &r = Region(n);
    const auto fail = [&](const QString &what) {
        throw Exception(kErrorClass, Tx(QStringLiteral("第 %1 个部位: %2")).arg(n).arg(what));
    };
    // Checks less than loading does (WcHang is not tested), but enough to keep fillPoints from
    // dividing by zero.
    if (r.WcLie < 1 || r.WCCount < 1 || r.WCCount > kMaxGridPoints)
        fail(Tx(QStringLiteral("网格大小不合理")));
    // The list read is the current AllWCPos, which for a warped region holds the subdivided
    // points.
    fillPoints(r, QStringLiteral("AllWCPos%1").arg(n), fail);
}

QPoint TShowDesign::FirstPoint(int region) const
{
    const TShowPanel &r = Region(region);
    // Without points the region's origin stands in for point 0.
    if (r.Points.empty())
        return {r.Left, r.Top};
    return {r.Points.front().X + r.Left, r.Points.front().Y + r.Top};
}

QPoint TShowDesign::RegionOffset(int region) const
{
    // Regions outside 1 to 24 report offset (0, 0).
    if (region < 1 || region > kRegionTableSize)
        return {};
    return RegionOffsets[size_t(region - 1)];
}

QString TShowDesign::RegionFabric(int region) const
{
    if (region < 1 || region > kRegionTableSize)
        return {};
    return RegionFabrics[size_t(region - 1)];
}

void TShowDesign::LoadRegionOffsets(const QString &fileName)
{
    // 24 short lines; anything much larger is not an offsets file.
    QStringList lines
        = decodeText(ReadInputFile(fileName, 64 * 1024, Tx(QStringLiteral("对格配置文件"))))
              .split(QLatin1Char('\n'));
    for (int n = 1; n <= kRegionTableSize; ++n) {
        const auto fail = [&](const QString &what) {
            throw Exception(kErrorClass,
                            Tx(QStringLiteral("对格配置文件 %1 第 %2 行%3"))
                                .arg(QDir::toNativeSeparators(fileName))
                                .arg(n)
                                .arg(what));
        };
        if (n > lines.size())
            fail(Tx(QStringLiteral("缺失, 需要 24 行")));
        QString line = lines[n - 1];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The value is what follows the first '=', or the whole line when there is none: "3=12,-4"
        // gives (12, -4).
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        const QStringList parts = value.split(QLatin1Char(','));
        const auto x = parts.size() >= 2 ? strictInt(parts[0]) : std::nullopt;
        const auto y = parts.size() >= 2 ? strictInt(parts[1]) : std::nullopt;
        if (!x || !y)
            fail(Tx(QStringLiteral(" \"%1\" 不是 x,y 两个整数")).arg(line));
        // Offsets are stored line by line, so a later bad line leaves the earlier ones applied.
        RegionOffsets[size_t(n - 1)] = QPoint(*x, *y);
    }
    // The regions' own fabrics follow the 24 offset lines as "Fabricn=file"; a file without
    // them leaves every region in the workbench's fabric.
    std::array<QString, kRegionTableSize> fabrics {};
    for (qsizetype i = kRegionTableSize; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.startsWith(QLatin1String("Fabric"), Qt::CaseInsensitive))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The region number sits between "Fabric" and '=': "Fabric7=silk.bmp" sets region 7. A
        // bare "Fabric=" line is ignored, and a repeated number keeps its last file.
        const auto n = equals > 6 ? strictInt(line.mid(6, equals - 6)) : std::nullopt;
        if (n && *n >= 1 && *n <= kRegionTableSize)
            fabrics[size_t(*n - 1)] = line.mid(equals + 1).trimmed();
    }
    // The fabrics are replaced as a whole, so a file without fabric lines clears every region's
    // fabric.
    RegionFabrics = fabrics;
}

void TShowDesign::SaveRegionOffsets(const QString &fileName) const
{
    QString text;
    // All 24 offsets are always written, as "n=x,y"; a fabric line follows only for regions with a
    // file.
    for (int n = 1; n <= kRegionTableSize; ++n) {
        const QPoint p = RegionOffsets[size_t(n - 1)];
        text += QStringLiteral("%1=%2,%3\r\n").arg(n).arg(p.x()).arg(p.y());
    }
    for (int n = 1; n <= kRegionTableSize; ++n)
        if (!RegionFabrics[size_t(n - 1)].isEmpty())
            text += QStringLiteral("Fabric%1=%2\r\n").arg(n).arg(RegionFabrics[size_t(n - 1)]);
    QFile file(fileName);
    // Failing to open the file or a failed write throws EFCreateError.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(encodeText(text, TTextEncoding::Gbk)) < 0)
        throw Exception(
            QStringLiteral("EFCreateError"),
            Tx(QStringLiteral("无法写入对格配置文件 %1")).arg(QDir::toNativeSeparators(fileName)));
}

void TShowDesign::ReleaseMapGrid()
{
    // Frees the grid's storage; the next Resize allocates it again.
    MapGrid.Release();
}

} // namespace qarna
