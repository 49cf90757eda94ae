/*
 * Writes a fabric document as indented JSON and reads it back, turning any value that breaks the
 * rules into an Exception naming the full key. The written file holds the record, the weave matrix
 * with its caption and flags, the drafting, lifting and reed matrices, the fancy yarns with their
 * pictures, and the weft cover. Reading starts from a default record and the global default weft
 * cover, and every key the file omits keeps that default. Reader carries the dotted path of the
 * object it reads, so a fault deep in the file is reported as, for example, yarns[2].image.WeaveY.
 */
#include "core/fabric/fabricfile.h"

#include "core/yarn/yarnimage.h"

#include "core/app/names.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/listtexts.h"
#include "core/weave/loomdraft.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>
#include <cmath>

namespace qarna {

namespace {

// Reading requires exactly this format text and accepts versions 1 to kVersion.
const QString kFormat = QStringLiteral("qarna-fabric");
constexpr int kVersion = 1;

// Every complaint of the reader ends here; [[noreturn]] lets a check call fail as its last step
// with no value after it.
[[noreturn]] void fail(const QString &key, const QString &what)
{
    throw Exception(QStringLiteral("EFabricFileError"),
                    Tx(QStringLiteral("布样文件的 \"%1\" %2")).arg(key, what));
}

// Reads typed values of one JSON object, naming the full key in every complaint.
class Reader
{
public:
    // path is this object's key within the file and is empty for the root.
    Reader(const QJsonObject &object, const QString &path) : m_object(object), m_path(path) {}

    QString key(const QString &name) const
    {
        // Path "record" and name "TexName" give "record.TexName"; at the root the name stands
        // alone.
        return m_path.isEmpty() ? name : m_path + u'.' + name;
    }
    bool has(const QString &name) const { return m_object.contains(name); }

    // A missing key returns def without any range check, so a caller that needs the key present
    // must test has itself, as the yarn position does.
    int integer(const QString &name, int def, int min = INT_MIN, int max = INT_MAX) const
    {
        if (!has(name))
            return def;
        const QJsonValue v = m_object.value(name);
        const double d = v.toDouble();
        // The range is checked before the value is converted: a number far outside every
        // integer type must be refused, not converted.
        if (!v.isDouble() || d != std::trunc(d))
            fail(key(name), Tx(QStringLiteral("应为整数")));
        if (!(d >= min && d <= max))
            fail(key(name), Tx(QStringLiteral("超出范围 %1 到 %2")).arg(min).arg(max));
        // By now d is a whole number within min and max, so the conversion to int is exact.
        return int(d);
    }

    QString text(const QString &name, const QString &def = {}) const
    {
        // A missing key returns def, but a key present with null or a number fails.
        if (!has(name))
            return def;
        const QJsonValue v = m_object.value(name);
        if (!v.isString())
            fail(key(name), Tx(QStringLiteral("应为文字")));
        return v.toString();
    }

    QJsonObject object(const QString &name) const
    {
        // A missing object reads as an empty one, so every field inside it keeps its default; only
        // a value of another type fails.
        const QJsonValue v = m_object.value(name);
        if (!v.isUndefined() && !v.isObject())
            fail(key(name), Tx(QStringLiteral("应为对象")));
        return v.toObject();
    }

private:
    QJsonObject m_object;
    QString m_path;
};

QJsonObject matrixObject(const TWeaveData &m)
{
    // The string is written with the matrix's own WeaveX and WeaveY as its size.
    return {{QStringLiteral("WeaveX"), m.WeaveX},
            {QStringLiteral("WeaveY"), m.WeaveY},
            {QStringLiteral("WeaveString"), m.TextOf(m.WeaveX, m.WeaveY)}};
}

void readMatrix(const Reader &parent, const QString &name, TWeaveData &m)
{
    // The child reader's path extends the parent's, giving keys such as "yarns[0].image".
    const Reader r(parent.object(name), parent.key(name));
    // A missing size keeps the matrix's current value, and the weave matrix limits bound the sizes
    // of every matrix read here, reed, drafting and lifting included.
    m.WeaveX = r.integer(QStringLiteral("WeaveX"), m.WeaveX, 0, TWeaveData::kMaxX);
    m.WeaveY = r.integer(QStringLiteral("WeaveY"), m.WeaveY, 0, TWeaveData::kMaxY);
    m.WeaveString = r.text(QStringLiteral("WeaveString"));
    m.FromText();
}

QJsonObject recordObject(const TBasicTex &t)
{
    return {{QStringLiteral("TexName"), t.TexName},
            {QStringLiteral("WarpOrder"), t.WarpOrder},
            {QStringLiteral("WeftOrder"), t.WeftOrder},
            {QStringLiteral("YarnColors"), t.YarnColors},
            {QStringLiteral("YarnWidths"), t.YarnWidths},
            {QStringLiteral("YarnNames"), t.YarnNames},
            {QStringLiteral("DensityX"), t.DensityX},
            {QStringLiteral("DensityY"), t.DensityY},
            {QStringLiteral("FaceWarpOrder"), t.FaceWarpOrder},
            {QStringLiteral("BackWarpOrder"), t.BackWarpOrder},
            {QStringLiteral("FaceWeftOrder"), t.FaceWeftOrder},
            {QStringLiteral("BackWeftOrder"), t.BackWeftOrder},
            {QStringLiteral("FaceRatio"), t.FaceRatio},
            {QStringLiteral("BackRatio"), t.BackRatio},
            {QStringLiteral("LayerKind"), t.LayerKind},
            {QStringLiteral("WeaveId"), t.WeaveId},
            {QStringLiteral("WeaveIdEx"), t.WeaveIdEx},
            {QStringLiteral("LibraryId"), t.LibraryId},
            {QStringLiteral("TechnicId"), t.TechnicId}};
}

void readRecord(const Reader &r, TBasicTex &t)
{
    // Each field defaults to the value already in t, which ReadFabricDocument sets from newRecord.
    t.TexName = r.text(QStringLiteral("TexName"), t.TexName);
    t.WarpOrder = r.text(QStringLiteral("WarpOrder"), t.WarpOrder);
    t.WeftOrder = r.text(QStringLiteral("WeftOrder"), t.WeftOrder);
    t.YarnColors = r.text(QStringLiteral("YarnColors"), t.YarnColors);
    t.YarnWidths = r.text(QStringLiteral("YarnWidths"), t.YarnWidths);
    t.YarnNames = r.text(QStringLiteral("YarnNames"), t.YarnNames);
    // The name is checked whether it came from the file or from t.
    if (const QString why = NameProblem(t.TexName); !why.isEmpty())
        fail(r.key(QStringLiteral("TexName")), why);
    // Besides the ratios, only the densities (0 to 100000) and LayerKind (0 to 2) are bounded;
    // WeaveId, WeaveIdEx and TechnicId accept any int.
    t.DensityX = r.integer(QStringLiteral("DensityX"), t.DensityX, 0, 100000);
    t.DensityY = r.integer(QStringLiteral("DensityY"), t.DensityY, 0, 100000);
    t.FaceWarpOrder = r.text(QStringLiteral("FaceWarpOrder"), t.FaceWarpOrder);
    t.BackWarpOrder = r.text(QStringLiteral("BackWarpOrder"), t.BackWarpOrder);
    t.FaceWeftOrder = r.text(QStringLiteral("FaceWeftOrder"), t.FaceWeftOrder);
    t.BackWeftOrder = r.text(QStringLiteral("BackWeftOrder"), t.BackWeftOrder);
    t.FaceRatio = r.integer(QStringLiteral("FaceRatio"), t.FaceRatio, 0, TWeaveData::kMaxX);
    t.BackRatio = r.integer(QStringLiteral("BackRatio"), t.BackRatio, 0, TWeaveData::kMaxX);
    t.LayerKind = r.integer(QStringLiteral("LayerKind"), t.LayerKind, 0, 2);
    t.WeaveId = r.integer(QStringLiteral("WeaveId"), t.WeaveId);
    t.WeaveIdEx = r.integer(QStringLiteral("WeaveIdEx"), t.WeaveIdEx);
    t.LibraryId = r.text(QStringLiteral("LibraryId"), t.LibraryId);
    t.TechnicId = r.integer(QStringLiteral("TechnicId"), t.TechnicId);
}

// The record a new fabric view starts with.
TBasicTex newRecord()
{
    TBasicTex t;
    // A file that leaves these fields unset gets these yarn names and widths.
    t.YarnNames = QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O");
    t.YarnWidths = QStringLiteral("1p1p1p1p1p1p1p1p1p1p1p1p1p1p1p1p");
    return t;
}

} // namespace

QByteArray WriteFabricDocument(const TFabricDocument &d)
{
    // The weave object adds its caption, kind, scales and the NoKou, NoZong and NoWenBan texts to
    // the matrix keys, and ReadFabricDocument reads them from the same object.
    const TWeaveData &w = d.Weave.Weave;
    QJsonObject weave = matrixObject(w);
    weave.insert(QStringLiteral("WeaveCaption"), w.WeaveCaption);
    weave.insert(QStringLiteral("WeaveKind"), w.WeaveKind);
    weave.insert(QStringLiteral("ScaleSurface"), w.ScaleSurface);
    weave.insert(QStringLiteral("ScaleInside"), w.ScaleInside);
    weave.insert(QStringLiteral("NoKou"), w.NoKou);
    weave.insert(QStringLiteral("NoZong"), w.NoZong);
    weave.insert(QStringLiteral("NoWenBan"), w.NoWenBan);

    QJsonArray yarns;
    // Each yarn carries its position, which reading requires and refuses when it repeats.
    for (const TFabricFileYarn &y : d.Yarns)
        yarns.append(QJsonObject{{QStringLiteral("position"), y.Position},
                                 {QStringLiteral("YarnName"), y.Yarn.YarnName},
                                 {QStringLiteral("UPRow"), y.Yarn.UPRow},
                                 {QStringLiteral("DownRow"), y.Yarn.DownRow},
                                 {QStringLiteral("YarnColors"), y.Yarn.YarnColors},
                                 {QStringLiteral("image"), matrixObject(y.Image)}});

    // format and version are the first things ReadFabricDocument checks.
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("record"), recordObject(d.Record)},
                           {QStringLiteral("weave"), weave},
                           {QStringLiteral("drafting"), matrixObject(d.Weave.ChuanZong)},
                           {QStringLiteral("lifting"), matrixObject(d.Weave.WenBan)},
                           {QStringLiteral("reed"), matrixObject(d.Weave.ChuanKou)},
                           {QStringLiteral("yarns"), yarns},
                           {QStringLiteral("WeftCover"), d.WeftCover}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TFabricDocument LoadFabricDocument(const QString &path)
{
    // The file's bytes come from ReadInputFile with kMaxFabricFileSize and a label, then go to the
    // same parser as in-memory data.
    return ReadFabricDocument(ReadInputFile(path, kMaxFabricFileSize, Tx(QStringLiteral("布样文件"))));
}

TFabricDocument ReadFabricDocument(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    // A syntax error is reported with the character offset at which parsing stopped.
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("EFabricFileError"),
                        Tx(QStringLiteral("布样文件格式错误(第 %1 个字符): %2"))
                            .arg(error.offset)
                            .arg(error.errorString()));
    if (!json.isObject())
        throw Exception(QStringLiteral("EFabricFileError"), Tx(QStringLiteral("布样文件格式错误: 不是对象")));
    const Reader root(json.object(), QString());
    // A missing format reads as empty text and fails this test just as a wrong one does.
    if (root.text(QStringLiteral("format")) != kFormat)
        fail(QStringLiteral("format"), Tx(QStringLiteral("应为 \"%1\"")).arg(kFormat));
    // Only the range matters: a version outside 1 to kVersion throws, a missing one counts as
    // kVersion, and the value is not kept.
    root.integer(QStringLiteral("version"), kVersion, 1, kVersion);

    TFabricDocument d;
    // Defaults are set before reading so that absent keys keep them.
    d.Record = newRecord();
    d.WeftCover = Globals().DefaultWSXSD;
    readRecord(Reader(root.object(QStringLiteral("record")), QStringLiteral("record")), d.Record);

    TWeaveData &w = d.Weave.Weave;
    readMatrix(root, QStringLiteral("weave"), w);
    // The weave object is read twice: readMatrix takes its sizes and string, and this reader takes
    // its other fields.
    const Reader weave(root.object(QStringLiteral("weave")), QStringLiteral("weave"));
    w.WeaveCaption = weave.text(QStringLiteral("WeaveCaption"));
    w.WeaveKind = weave.integer(QStringLiteral("WeaveKind"), 0);
    w.ScaleSurface = weave.integer(QStringLiteral("ScaleSurface"), 0);
    w.ScaleInside = weave.integer(QStringLiteral("ScaleInside"), 0);
    w.NoKou = weave.text(QStringLiteral("NoKou"));
    w.NoZong = weave.text(QStringLiteral("NoZong"));
    w.NoWenBan = weave.text(QStringLiteral("NoWenBan"));
    // A weave needs at least one column and one row, whether its sizes came from the file or from
    // the defaults.
    if (w.WeaveX < 1 || w.WeaveY < 1)
        fail(QStringLiteral("weave"), Tx(QStringLiteral("没有组织点")));
    readMatrix(root, QStringLiteral("drafting"), d.Weave.ChuanZong);
    readMatrix(root, QStringLiteral("lifting"), d.Weave.WenBan);
    readMatrix(root, QStringLiteral("reed"), d.Weave.ChuanKou);
    // The reed is judged by its largest dent alone.
    if (LargestDent(d.Weave.ChuanKou) > kMaxEndsPerDent)
        fail(QStringLiteral("reed"), Tx(QStringLiteral("每筘穿入数不能超过 %1")).arg(kMaxEndsPerDent));

    const QJsonValue yarns = json.object().value(QStringLiteral("yarns"));
    // A missing yarns key gives an empty list, because toArray on an undefined value returns an
    // empty array.
    if (!yarns.isUndefined() && !yarns.isArray())
        fail(QStringLiteral("yarns"), Tx(QStringLiteral("应为数组")));
    const QJsonArray list = yarns.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString key = QStringLiteral("yarns[%1]").arg(i);
        if (!list[i].isObject())
            fail(key, Tx(QStringLiteral("应为对象")));
        const Reader r(list[i].toObject(), key);
        TFabricFileYarn y;
        // The default -1 comes back only for a missing key and skips the range check, hence the
        // presence test below.
        y.Position = r.integer(QStringLiteral("position"), -1, 0, kYarnCount - 1);
        if (!r.has(QStringLiteral("position")))
            fail(r.key(QStringLiteral("position")), Tx(QStringLiteral("缺少")));
        y.Yarn.YarnName = r.text(QStringLiteral("YarnName"));
        // A fancy yarn as the yarn library and yarn files hold one: fringes and body within
        // their bounds.
        y.Yarn.UPRow = r.integer(QStringLiteral("UPRow"), 0, 0, TYarnImage::kMaxFringe);
        y.Yarn.DownRow = r.integer(QStringLiteral("DownRow"), 0, 0, TYarnImage::kMaxFringe);
        y.Yarn.YarnColors = r.text(QStringLiteral("YarnColors"));
        readMatrix(r, QStringLiteral("image"), y.Image);
        // UPRow 2 and DownRow 3 make fringes 5, so the picture must be 5 to 5 + kMaxBody rows
        // high.
        const int fringes = y.Yarn.UPRow + y.Yarn.DownRow;
        if (y.Image.WeaveY < fringes || y.Image.WeaveY > fringes + TYarnImage::kMaxBody)
            fail(r.key(QStringLiteral("image")) + QStringLiteral(".WeaveY"),
                 Tx(QStringLiteral("应在 %1 到 %2 之间")).arg(fringes).arg(fringes + TYarnImage::kMaxBody));
        // Positions must differ, and since they lie in 0 to kYarnCount-1, at most kYarnCount yarns
        // are accepted.
        for (const TFabricFileYarn &other : d.Yarns)
            if (other.Position == y.Position)
                fail(r.key(QStringLiteral("position")), Tx(QStringLiteral("重复")));
        d.Yarns.push_back(std::move(y));
    }
    // WeftCover is read last and limited to 0 to 100; a missing one keeps the global default.
    d.WeftCover = root.integer(QStringLiteral("WeftCover"), d.WeftCover, 0, 100);
    return d;
}

} // namespace qarna
