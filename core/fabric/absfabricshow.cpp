/*
 * Builds the shared state a fabric view draws from: for each yarn position a colour text, a width,
 * a name and a warp and weft strip picture, which fancy yarn pictures can replace. Loading reads
 * the record and then its library yarns. InitParameter then calls PrepareThreads, which expands
 * the warp and weft arrangements into one yarn index per thread, marks the letters in use, paints
 * the plain strips and copies a width to each thread. The read*List calls fill the view's arrays
 * from Tex's list texts, and Show2BasicTex writes the arrays back, so both stay in step. The drawn
 * repeat in RepeatImage is tiled by CopyRect and, for true size, rescaled using TrueWidthPx and
 * TrueHeightPx.
 */
#include "core/fabric/absfabricshow.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/basiccalculate.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/imagelab.h"
#include "core/fabric/yarnimagesource.h"
#include "core/weave/weavedata.h"

#include <algorithm>
#include <cstring>

namespace qarna {

namespace {

const QString kClass = QStringLiteral("TAbsFabricShow");

// Logs under this class's name; detail carries extra context, such as the yarn position that
// failed.
void logError(const std::exception &e, const QString &method, const QString &detail = {})
{
    TWriteLogs::LogError(kClass, kClass, e, detail, method);
}

void fillImage(QImage &image, const QColor &color)
{
    image.fill(color);
}

// A picture of at least the given size, made by repeating source across and down.
} // namespace

// One colour reference per yarn position, in position order. InitYarns paints the plain strips
// with them and stores them as the colour texts.
const std::array<quint32, kYarnCount> &TAbsFabricShow::DefaultColors()
{
    static const std::array<quint32, kYarnCount> colors
        = {12622981, 16777196, 14212584, 7045341, 16776438, 10724953, 255,     8388608,
           8421504,  12632256, 32896,    8388736, 8421376,  0,        16777215};
    return colors;
}

// Drawing settings are copied from App only when it exists, so a view made without an application
// keeps the member defaults. The strips are allocated before InitYarns paints them, and the record
// starts with ids of -1.
TAbsFabricShow::TAbsFabricShow()
    : WeftCover(Globals().DefaultWSXSD), YarnImages(TYarnImageSource::Default())
{
    if (App) {
        DrawDemoKind = App->DrawDemoKind;
        DrawYarnWidth = App->DrawYarnWidth;
        PrintYarnWidth = App->PrintYarnWidth;
        ColorSampleWidth = App->ColorSampleWidth;
        ColorSampleHeight = App->ColorSampleHeight;
        PrintColorSample = App->PrintColorSample;
    }
    Tex.YarnNames = QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O");
    Tex.YarnWidths = QStringLiteral("1p1p1p1p1p1p1p1p1p1p1p1p1p1p1p1p");
    Tex.TexId = -1;
    Tex.WeaveIdEx = -1;
    Tex.FaceRatio = 1;
    Tex.BackRatio = 1;
    CreateYarns();
    InitYarns();
}

TAbsFabricShow::~TAbsFabricShow() = default;

// Does nothing and reports success; overridden where drawing happens.
bool TAbsFabricShow::DrawYarnOrder(QImage &, int)
{
    return true;
}

bool TAbsFabricShow::DrawFabric()
{
    return true;
}

// Gives each thread the width of its yarn letter. For example, WarpYarn {0,2} with YarnWidth[0]=1
// and YarnWidth[2]=3 gives WarpWidth {1,3}. It copies current values, so it must run after
// InitYarnOrder and after the widths are read.
bool TAbsFabricShow::InitYarnWidths()
{
    WarpWidth.resize(WarpYarn.size());
    for (size_t i = 0; i < WarpYarn.size(); ++i)
        WarpWidth[i] = YarnWidth[WarpYarn[i]];
    WeftWidth.resize(WeftYarn.size());
    for (size_t i = 0; i < WeftYarn.size(); ++i)
        WeftWidth[i] = YarnWidth[WeftYarn[i]];
    return true;
}

// Allocates plain strips kStripThickness by kStripLength, with a warp strip standing up and a weft
// strip lying down. A failure is logged and rethrown.
void TAbsFabricShow::CreateYarns()
{
    try {
        for (int i = 0; i < kYarnCount; ++i) {
            WarpStrip[i] = QImage(kStripThickness, kStripLength, QImage::Format_RGB888);
            WeftStrip[i] = QImage(kStripLength, kStripThickness, QImage::Format_RGB888);
        }
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("CreateYarns"));
        throw;
    }
}

// Resets every position to its default colour, width 1 and a one-letter name (0 is A, 1 is B and
// so on). It leaves m_fancy as it is.
void TAbsFabricShow::InitYarns()
{
    try {
        for (int i = 0; i < kYarnCount; ++i) {
            ColorList[i] = QString::number(DefaultColors()[i]);
            fillImage(WarpStrip[i], colorFromRef(DefaultColors()[i]));
            fillImage(WeftStrip[i], colorFromRef(DefaultColors()[i]));
            YarnWidth[i] = 1;
            YarnName[i] = QString(QChar(u'A' + i));
        }
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("InitYarns"));
        throw;
    }
}

// Returns whether the record was found. Any exception is logged and turned into false, whereas
// most methods here rethrow.
bool TAbsFabricShow::LoadFromDb(int fabricId, QSqlQuery &query)
{
    try {
        const bool found = Tex.LoadFromDb(fabricId, query);
        TexYarns.TexId = fabricId;
        TexYarns.LoadYarns(query);
        // The yarn loader writes the view's lists back into the record, so the view takes the
        // loaded lists first; else the record would lose its colours, widths and names.
        readWidthList(Tex.YarnWidths, YarnWidth);
        readColorList(Tex.YarnColors, ColorList);
        readNameList(Tex.YarnNames, YarnName);
        // Keeps the record's width text, because LoadYarns ends in Show2BasicTex, which rewrites
        // it from YarnWidth after the fancy yarns have set their thicknesses.
        const QString savedWidths = Tex.YarnWidths;
        LoadYarns(query);
        // A fancy yarn is drawn at its thickness until the user sets another width; the widths
        // saved are the ones the fabric was shown with.
        if (!savedWidths.isEmpty())
            Tex.YarnWidths = savedWidths;
        // Reads the lists back into the arrays, now with the restored widths, and prepares the
        // threads.
        InitParameter();
        return found;
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("LoadFromDb"));
        return false;
    }
}

// Each entry has the form position=yarnId. An entry is skipped if it does not parse, falls outside
// the positions, has no image source or lacks either picture, so that position stays a plain
// colour. The fancy yarns are cleared first, so only entries listed in TexYarns end up fancy.
// Errors are logged and swallowed.
void TAbsFabricShow::LoadYarns(QSqlQuery &query)
{
    try {
        ClearFancyYarns();
        for (const QString &entry : TexYarns.Entries) {
            int position = 0;
            int yarnId = 0;
            if (!parseListInteger(entry.section(u'=', 0, 0), &position)
                || !parseListInteger(entry.section(u'=', 1), &yarnId))
                continue;
            if (position < 0 || position >= kYarnCount || !YarnImages)
                continue;
            const std::optional<TFancyYarnImages> images
                = YarnImages->LoadYarnImages(query, yarnId);
            if (!images || images->Warp.isNull() || images->Weft.isNull())
                continue;
            SetFancyYarn(position, *images);
        }
        // Writes the widths, which may have changed, back into the record's texts.
        Show2BasicTex();
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("LoadYarns"));
    }
}

// Starts from the record's widths and loads the new yarns, which set their thicknesses. It then
// restores the old width wherever YarnAt gives the same value before and after. For example, if
// position 2 keeps its yarn at width 4 and position 3 gets a yarn of thickness 6, the result has 4
// at position 2 and 6 at position 3.
void TAbsFabricShow::ChooseYarns(QSqlQuery &query, const TTexYarns &yarns)
{
    ResetYarnWidth();
    const TYarnWidths widths = YarnWidth;
    const TTexYarns before = TexYarns;
    TexYarns.Entries = yarns.Entries;
    LoadYarns(query);
    for (int p = 0; p < kYarnCount; ++p)
        if (before.YarnAt(p) == TexYarns.YarnAt(p))
            YarnWidth[size_t(p)] = widths[size_t(p)];
    Show2BasicTex();
}

// Out-of-range positions are ignored. The pictures are converted to RGB888, the format of the
// plain strips. The thickness is clamped into 1..255 to fit a quint8 width, so 0 becomes 1 and 300
// becomes 255.
void TAbsFabricShow::SetFancyYarn(int position, const TFancyYarnImages &images)
{
    if (position < 0 || position >= kYarnCount)
        return;
    WarpStrip[position] = images.Warp.convertToFormat(QImage::Format_RGB888);
    WeftStrip[position] = images.Weft.convertToFormat(QImage::Format_RGB888);
    YarnWidth[position] = quint8(std::clamp(images.Thickness, 1, 255));
    m_fancy[size_t(position)] = images;
}

// Only forgets which positions are fancy; the strips keep their pictures until SetYarnColor
// repaints them.
void TAbsFabricShow::ClearFancyYarns()
{
    m_fancy.fill(std::nullopt);
}

// The arrays must be read from Tex before PrepareThreads paints the strips and copies widths from
// them.
bool TAbsFabricShow::InitParameter()
{
    try {
        readWidthList(Tex.YarnWidths, YarnWidth);
        readColorList(Tex.YarnColors, ColorList);
        readNameList(Tex.YarnNames, YarnName);
        return PrepareThreads();
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("InitParameter"));
        throw;
    }
}

// Discards width changes made in the view by reading the record's width text again.
bool TAbsFabricShow::ResetYarnWidth()
{
    try {
        readWidthList(Tex.YarnWidths, YarnWidth);
        return true;
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("ResetYarnWidth"));
        throw;
    }
}

// Rewrites the record's three list texts from the arrays; a failure is logged and reported as
// false.
bool TAbsFabricShow::Show2BasicTex()
{
    try {
        Tex.YarnColors = GetYarnColors();
        Tex.YarnWidths = GetYarnWidths();
        Tex.YarnNames = GetYarnNames();
        return true;
    } catch (const std::exception &e) {
        logError(e, QStringLiteral(".Show2BasicTex"));
        return false;
    }
}

QString TAbsFabricShow::GetYarnColors() const
{
    return colorListText(ColorList);
}

QString TAbsFabricShow::GetYarnWidths() const
{
    return widthListText(YarnWidth);
}

QString TAbsFabricShow::GetYarnNames() const
{
    return nameListText(YarnName);
}

void TAbsFabricShow::SetYarnColors()
{
    // Declared outside the loop so the log can name the position that failed.
    int position = 0;
    try {
        for (position = 0; position < kYarnCount; ++position)
            SetYarnColor(position);
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("SetYarnColors"), Tx(QStringLiteral("第X个出错：%1")).arg(position));
        throw;
    }
}

void TAbsFabricShow::SetYarnColor(int position)
{
    if (position < 0 || position >= kYarnCount)
        return;
    // Errors here are logged and swallowed, so SetYarnColors goes on to the next position.
    try {
        // A fancy yarn keeps its pictures.
        if (m_fancy[size_t(position)])
            return;
        int color = 0;
        parseListInteger(ColorList[position], &color);
        fillImage(WarpStrip[position], colorFromRef(quint32(color)));
        fillImage(WeftStrip[position], colorFromRef(quint32(color)));
    } catch (const std::exception &e) {
        logError(
            e, QStringLiteral("SetYarnColor"),
            Tx(QStringLiteral("第X个出错：%1Color:%2steps:0")).arg(position).arg(ColorList[position]));
    }
}

bool TAbsFabricShow::PrepareThreads()
{
    QString warp = Tex.WarpOrder;
    QString weft = Tex.WeftOrder;
    // For a two-layer fabric (LayerKind 1 or 2), the face orders are used, or the back orders when
    // BackSide is set. BackSide is cleared as it is read, so InitYarnOrder does not reverse a
    // layer's warp. For a single layer, BackSide stays set and the warp is reversed.
    if (Tex.LayerKind == 1 || Tex.LayerKind == 2) {
        warp = Tex.FaceWarpOrder;
        weft = Tex.FaceWeftOrder;
        // The back layer is drawn as seen from its own side.
        if (BackSide) {
            BackSide = false;
            warp = Tex.BackWarpOrder;
            weft = Tex.BackWeftOrder;
        }
    }
    m_warpText = warp;
    m_weftText = weft;
    // When an arrangement is blank or refused, returns false before the in-use flags, colours and
    // widths are touched.
    if (!InitYarnOrder(warp, weft))
        return false;
    GetInuseYarns();
    SetYarnColors();
    InitYarnWidths();
    return true;
}

bool TAbsFabricShow::expandArrangement(const QString &text, std::vector<quint8> &yarns,
                                       bool reverse)
{
    // The calculator expands the expression into one upper-cased letter per thread. An empty
    // result, or a letter beyond the yarn positions, throws. A result longer than kMaxThreads is
    // reported and refused with false. With reverse, the letters are read from the end, so ABC
    // gives positions 2,1,0.
    TFabricCalculator calculator;
    calculator.Reporter = Reporter;
    calculator.SetExpression(text);
    const QString letters = calculator.Expand().toUpper();
    if (letters.isEmpty())
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("纱线排列没有纱线: %1")).arg(text));
    if (letters.size() > kMaxThreads) {
        report(
            Reporter,
            Tx(QStringLiteral("纱线排列太长：%1根，最多%2根。")).arg(letters.size()).arg(kMaxThreads));
        return false;
    }
    yarns.resize(size_t(letters.size()));
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const char16_t letter = letters[reverse ? letters.size() - 1 - i : i].unicode();
        if (letter < u'A' || letter >= u'A' + kYarnCount)
            throw Exception(QStringLiteral("EFabricError"),
                            Tx(QStringLiteral("纱线排列中有无效的纱线: %1")).arg(QChar(letter)));
        yarns[size_t(i)] = quint8(letter - u'A');
    }
    return true;
}

bool TAbsFabricShow::InitYarnOrder(const QString &warpText, const QString &weftText)
{
    // Blank texts give false before any expansion. The tables are replaced only when both
    // arrangements expand, so a refusal keeps the previous ones.
    if (warpText.trimmed().isEmpty() || weftText.trimmed().isEmpty())
        return false;
    try {
        std::vector<quint8> warp;
        std::vector<quint8> weft;
        if (!expandArrangement(warpText, warp, BackSide)
            || !expandArrangement(weftText, weft, false))
            return false;
        WarpYarn = std::move(warp);
        WeftYarn = std::move(weft);
        WarpCount = int(WarpYarn.size());
        WeftCount = int(WeftYarn.size());
        return true;
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("InitYarnOrder"));
        throw;
    }
}

// Scans the raw arrangement texts, not the expanded tables, so any yarn letter written in them
// counts. Other characters, such as digits and brackets, are ignored.
void TAbsFabricShow::GetInuseYarns()
{
    try {
        YarnInUse.fill(false);
        WarpInUse.fill(false);
        WeftInUse.fill(false);
        for (QChar c : m_warpText.toUpper())
            if (c >= u'A' && c.unicode() < u'A' + kYarnCount)
                YarnInUse[c.unicode() - u'A'] = WarpInUse[c.unicode() - u'A'] = true;
        for (QChar c : m_weftText.toUpper())
            if (c >= u'A' && c.unicode() < u'A' + kYarnCount)
                YarnInUse[c.unicode() - u'A'] = WeftInUse[c.unicode() - u'A'] = true;
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("GetInuseYarns"));
        throw;
    }
}

// First finds the widest thread using each yarn in each direction, then tiles any strip that is
// thinner than that or shorter than kStripLength. For example, a 15-pixel warp strip used by a
// thread of width 20 becomes 20 wide and stays at least 512 tall. A yarn no thread uses gets 0, so
// only its length is checked.
void TAbsFabricShow::EnsureStripThickness()
{
    std::array<int, kYarnCount> warp {};
    std::array<int, kYarnCount> weft {};
    for (size_t i = 0; i < WarpYarn.size() && i < WarpWidth.size(); ++i)
        warp[WarpYarn[i]] = std::max<int>(warp[WarpYarn[i]], WarpWidth[i]);
    for (size_t i = 0; i < WeftYarn.size() && i < WeftWidth.size(); ++i)
        weft[WeftYarn[i]] = std::max<int>(weft[WeftYarn[i]], WeftWidth[i]);
    for (int y = 0; y < kYarnCount; ++y) {
        if (WarpStrip[y].width() < warp[y] || WarpStrip[y].height() < kStripLength)
            WarpStrip[y] = TImageLab::Tile(WarpStrip[y], std::max(warp[y], WarpStrip[y].width()),
                                           std::max(kStripLength, WarpStrip[y].height()));
        if (WeftStrip[y].height() < weft[y] || WeftStrip[y].width() < kStripLength)
            WeftStrip[y]
                = TImageLab::Tile(WeftStrip[y], std::max(kStripLength, WeftStrip[y].width()),
                                  std::max(weft[y], WeftStrip[y].height()));
    }
}

QSize TAbsFabricShow::RepeatThreads() const
{
    // Without a weave, or with no threads, the counts are returned as they are.
    if (!Weave || WarpCount <= 0 || WeftCount <= 0)
        return {WarpCount, WeftCount};
    qint64 warpPixels = 0;
    qint64 weftPixels = 0;
    for (int i = 0; i < WarpCount; ++i)
        warpPixels += WarpWidth.size() > size_t(i) ? WarpWidth[size_t(i)] : 1;
    for (int i = 0; i < WeftCount; ++i)
        weftPixels += (WeftWidth.size() > size_t(i) ? WeftWidth[size_t(i)] : 1) + RowSpace;
    qint64 w = WarpCount;
    qint64 h = WeftCount;
    // When both sides have under 200 threads, each side is widened to its common multiple with the
    // weave repeat; for example, 6 ends on a weave of 4 become 12. A widened side falls back to
    // its thread count when copies times one arrangement's pixels pass kMaxRepeatSide. Both sides
    // fall back when the area passes kMaxRepeatPixels. Pick pixels include RowSpace for each pick.
    if (WarpCount < 200 && WeftCount < 200 && Weave->WeaveX > 0 && Weave->WeaveY > 0) {
        w = TBasicCalculate::Lcm(WarpCount, Weave->WeaveX);
        h = TBasicCalculate::Lcm(WeftCount, Weave->WeaveY);
        // The common multiple is a convenience: when its picture would pass the bounds, draw
        // the arrangement's own threads, as for long arrangements.
        if (w / WarpCount * warpPixels > kMaxRepeatSide)
            w = WarpCount;
        if (h / WeftCount * weftPixels > kMaxRepeatSide)
            h = WeftCount;
        if ((w / WarpCount * warpPixels) * (h / WeftCount * weftPixels) > kMaxRepeatPixels) {
            w = WarpCount;
            h = WeftCount;
        }
    }
    return {int(w), int(h)};
}

// share is the fraction of threads the side's layer holds: with face ratio 2 and back ratio 1, the
// back (side 1) holds 1/3. The pitch is 10 cm divided by the density, so density 200 on one layer
// gives 0.05 cm, and 0 gives 0.
QSizeF TAbsFabricShow::ThreadPitchCm(int side) const
{
    double share = 1;
    if ((Tex.LayerKind == 1 || Tex.LayerKind == 2) && Tex.FaceRatio > 0 && Tex.BackRatio > 0)
        share = double(side == 1 ? Tex.BackRatio : Tex.FaceRatio) / (Tex.FaceRatio + Tex.BackRatio);
    const auto pitch = [share](int density) { return density > 0 ? 10.0 / density / share : 0.0; };
    return {pitch(Tex.DensityX), pitch(Tex.DensityY)};
}

// Cycles the arrangement's widths with k % WarpCount. For example, widths 1,2,1 over a 6-end
// repeat give 1,2,1,1,2,1, which sum to 8, and the result is kept only if RepeatImage is 8 wide.
std::vector<int> TAbsFabricShow::DrawnEnds() const
{
    const int ends = RepeatThreads().width();
    if (WarpCount <= 0 || WarpWidth.size() < size_t(WarpCount))
        return {};
    std::vector<int> widths(size_t(std::max(ends, 0)));
    qint64 sum = 0;
    for (int k = 0; k < ends; ++k)
        sum += widths[size_t(k)] = WarpWidth[size_t(k % WarpCount)];
    return sum == RepeatImage.width() ? widths : std::vector<int>();
}

// Entry picks-1-j holds pick j with RowSpace added, so the vector reads from the top. The sum must
// equal the repeat's height.
std::vector<int> TAbsFabricShow::DrawnPicks() const
{
    const int picks = RepeatThreads().height();
    if (WeftCount <= 0 || WeftWidth.size() < size_t(WeftCount))
        return {};
    // Pick 1 is drawn at the bottom.
    std::vector<int> heights(size_t(std::max(picks, 0)));
    qint64 sum = 0;
    for (int j = 0; j < picks; ++j)
        sum += heights[size_t(picks - 1 - j)] = WeftWidth[size_t(j % WeftCount)] + RowSpace;
    return sum == RepeatImage.height() ? heights : std::vector<int>();
}

// PixelsPerInch/2.54*10 is pixels per 10 cm, which is divided by the density. For example, 100
// threads at 96 ppi and density 200 give int(100*377.95/200) = 188. A zero density keeps the
// thread count, and a two-layer fabric doubles both sides.
QSize TAbsFabricShow::ComputeTrueSize() const
{
    const QSize threads = RepeatThreads();
    const TGlobalSettings &g = Globals();
    int width = threads.width();
    int height = threads.height();
    if (Tex.DensityX > 0)
        width = int(threads.width() * (g.PixelsPerInchX / 2.54 * 10) / Tex.DensityX);
    if (Tex.DensityY > 0)
        height = int(threads.height() * (g.PixelsPerInchY / 2.54 * 10) / Tex.DensityY);
    if (Tex.LayerKind == 1 || Tex.LayerKind == 2) {
        width *= 2;
        height *= 2;
    }
    return {width, height};
}

bool TAbsFabricShow::GetFabricImg(QImage &target, QSize requested, int side)
{
    // Side 0 or 1 chooses the face or the back; any other value keeps the current BackSide.
    if (side == 0)
        BackSide = false;
    else if (side == 1)
        BackSide = true;
    try {
        // Restores the record's widths and draws without the reed.
        ResetYarnWidth();
        ApplyReed = false;
        if (!DrawFabric())
            return false;
        // Tiles the drawn repeat over the requested size, capped at kMaxTiledSide on each side.
        CopyRect(target, RepeatImage, true, requested);
        return true;
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("GetFabricImg"));
        throw;
    }
}

// An empty source leaves target untouched.
void TAbsFabricShow::CopyRect(QImage &target, const QImage &source, bool resize, QSize requested)
{
    const int sw = source.width();
    const int sh = source.height();
    if (sw == 0 || sh == 0)
        return;
    // One copy more than fits: a request 300 wide over a repeat 128 wide gives 3 copies, 384
    // pixels. SingleRepeat keeps one copy, and resize caps each side at kMaxTiledSide.
    int nx = requested.width() / sw + 1;
    int ny = requested.height() / sh + 1;
    try {
        if (SingleRepeat)
            nx = ny = 1;
        int width = nx * sw;
        int height = ny * sh;
        if (resize) {
            width = std::min(kMaxTiledSide, width);
            height = std::min(kMaxTiledSide, height);
            nx = width / sw;
            ny = height / sh;
        }
        // Whole repeats from the top-left corner, the last ones cut at the right and bottom
        // edges, so that cloth fills the whole picture; a repeat larger than the picture shows
        // its top-left part.
        const QImage src = source.format() == QImage::Format_RGB888
            ? source
            : source.convertToFormat(QImage::Format_RGB888);
        // Only the first repeat's rows are filled copy by copy across, with the last copy cut at
        // the right edge. Each later row copies the finished full-width row y % sh above it.
        target = TImageLab::NewPicture(width, height);
        const int firstRows = std::min(sh, height);
        for (int y = 0; y < firstRows; ++y) {
            const uchar *from = src.constScanLine(y);
            uchar *to = target.scanLine(y);
            for (int x = 0; x < width; x += sw)
                std::memcpy(to + 3 * x, from, size_t(3 * std::min(sw, width - x)));
        }
        // Three bytes per RGB888 pixel.
        const size_t rowBytes = size_t(3 * width);
        for (int y = firstRows; y < height; ++y)
            std::memcpy(target.scanLine(y), target.constScanLine(y % sh), rowBytes);
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("CopyRect%1,%2,%3,%4").arg(nx).arg(sw).arg(ny).arg(sh));
        throw;
    }
}

// Draws with the reed and the configured row space, then scales the tiled picture so that each
// repeat takes its true pixel size.
bool TAbsFabricShow::GetTrueSizeFabricImg(QImage &target, QSize requested, int side)
{
    if (side == 0)
        BackSide = false;
    else if (side == 1)
        BackSide = true;
    ApplyReed = true;
    RowSpace = Globals().RowSpace;
    // The guard resets RowSpace and ApplyReed on every exit, including a throw from DrawFabric.
    struct Restore
    {
        TAbsFabricShow *view;
        ~Restore()
        {
            view->RowSpace = 0;
            view->ApplyReed = false;
        }
    } restore {this};
    if (!DrawFabric())
        return false;
    CopyRect(target, RepeatImage, true, requested);
    ApplyReed = false;
    if (target.isNull() || RepeatImage.isNull())
        return false;
    // Scales by how many repeats the tile holds. For example, a true repeat width of 200 with a
    // drawn repeat of 100 and a tile 350 wide gives 700.
    const qint64 trueWidth = qint64(TrueWidthPx) * target.width() / RepeatImage.width();
    const qint64 trueHeight = qint64(TrueHeightPx) * target.height() / RepeatImage.height();
    if (trueWidth < 1 || trueHeight < 1)
        return false;
    // Checked before the scaling allocates: a low density or a high pixels-per-inch setting
    // can ask for a picture of gigabytes.
    TImageLab::CheckPictureSize(trueWidth, trueHeight);
    const QSize trueSize {int(trueWidth), int(trueHeight)};
    // tiled holds the tiled picture as the source while target receives the scaled one.
    const QImage tiled = target;
    TImageLab::FitDraw(tiled, target, true, trueSize);
    return false;
}

} // namespace qarna
