#pragma once

#include "core/app/reporter.h"
#include "core/fabric/basictex.h"
#include "core/fabric/listtexts.h"
#include "core/fabric/texyarns.h"
#include "core/fabric/yarnimagesource.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

class QSqlQuery;

namespace qarna {

class TWeaveData;
class TYarnImageSource;

// The fabric view: turns a fabric record, its weave and its yarns into a picture of the woven
// cloth. This base holds the state, the per-thread yarn tables, loading, tiling and true size;
// TSingleFabricShow draws.
class TAbsFabricShow
{
public:
    // Longest arrangement accepted, as the arrangement dialogs allow; longer ones are refused.
    static constexpr int kMaxThreads = 4096;
    // Length of the yarn strips (a warp strip is this tall, a weft strip this wide).
    static constexpr int kStripLength = 512;
    // Thickness of the yarn strips when no yarn is wider.
    static constexpr int kStripThickness = 15;
    // Largest side of a tiled picture.
    static constexpr int kMaxTiledSide = 2000;

    // Bounds of one drawn repeat. A repeat whose common multiple with the weave would pass
    // them is drawn over the arrangement's own threads instead; one that passes them even then
    // is refused.
    static constexpr int kMaxRepeatSide = 16384;
    static constexpr qint64 kMaxRepeatPixels = 32LL * 1024 * 1024;

    TAbsFabricShow();
    virtual ~TAbsFabricShow();
    TAbsFabricShow(const TAbsFabricShow &) = delete;
    TAbsFabricShow &operator=(const TAbsFabricShow &) = delete;

    virtual bool DrawYarnOrder(QImage &bar, int kind);
    virtual bool DrawFabric();
    virtual bool InitYarnWidths();

    // Loading and parameters.
    bool LoadFromDb(int fabricId, QSqlQuery &query);
    void LoadYarns(QSqlQuery &query);
    // Draws with the library yarns given from now on: a position whose yarn changed takes that
    // yarn's thickness as its width, the others keep the width they had.
    void ChooseYarns(QSqlQuery &query, const TTexYarns &yarns);
    bool InitParameter();
    bool ResetYarnWidth();
    bool Show2BasicTex();
    QString GetYarnColors() const;
    QString GetYarnWidths() const;
    QString GetYarnNames() const;
    void SetYarnColors();
    void SetYarnColor(int position);
    // Draws the threads of yarn `position` with a fancy yarn's pictures (and its thickness as
    // the yarn width) until the fancy yarns are cleared; colour changes leave them alone.
    void SetFancyYarn(int position, const TFancyYarnImages &images);
    void ClearFancyYarns();
    bool IsFancyYarn(int position) const
    {
        return position >= 0 && position < kYarnCount && m_fancy[size_t(position)].has_value();
    }
    // The pictures yarn `position` is drawn with, as SetFancyYarn was given them.
    const std::optional<TFancyYarnImages> &FancyYarn(int position) const
    {
        return m_fancy.at(size_t(position));
    }

    // Drawing.
    bool PrepareThreads();
    bool InitYarnOrder(const QString &warpText, const QString &weftText);
    void GetInuseYarns();
    bool GetFabricImg(QImage &target, QSize requested, int side);
    bool GetTrueSizeFabricImg(QImage &target, QSize requested, int side);
    void CopyRect(QImage &target, const QImage &source, bool resize, QSize requested);
    QSize ComputeTrueSize() const;

    int WeftCover;
    int DrawDemoKind = 1;
    int WarpCount = 0;
    int WeftCount = 0;
    double WidthCm = 0;
    double HeightCm = 0;
    bool ApplyReed = false;
    // The reed plan true size spaces the ends with; without one it is read from the weave
    // library row of the record's weave.
    const TWeaveData *Reed = nullptr;
    int DrawYarnWidth = 1;
    int PrintYarnWidth = 2;
    bool BackSide = false;
    TBasicTex Tex;
    TTexYarns TexYarns;
    TWeaveData *Weave = nullptr;
    QImage RepeatImage;
    int RowSpace = 0;
    std::vector<quint8> WarpYarn;
    std::vector<quint8> WeftYarn;
    std::vector<quint8> WarpWidth;
    std::vector<quint8> WeftWidth;
    TYarnWidths YarnWidth;
    std::array<bool, kYarnCount> YarnInUse {};
    std::array<bool, kYarnCount> WarpInUse {};
    std::array<bool, kYarnCount> WeftInUse {};
    TYarnColorTexts ColorList;
    TYarnNames YarnName;
    double ColorSampleWidth = 1.5;
    double ColorSampleHeight = 0.6;
    bool PrintColorSample = false;
    double Zoom = 100;
    int TrueWidthPx = 0;
    int TrueHeightPx = 0;
    QSqlQuery *Query = nullptr;
    std::array<QImage, kYarnCount> WarpStrip;
    std::array<QImage, kYarnCount> WeftStrip;
    bool SingleRepeat = false;

    // Bracket errors of arrangements and layer messages go here (message boxes in the program).
    TReporter Reporter;
    // Fancy yarn pictures; the registered default unless the owner sets another.
    TYarnImageSource *YarnImages = nullptr;

    static const std::array<quint32, kYarnCount> &DefaultColors();

    // Threads of the repeat in each direction (the common multiple with the weave for short
    // arrangements), as the drawing and the true size use them.
    QSize RepeatThreads() const;

    // Centimetres of cloth one end and one pick of a side take. The densities count the threads
    // of both layers of a double cloth; a layer holds its ratio's share of them.
    QSizeF ThreadPitchCm(int side) const;
    // Pixels of the drawn repeat each of its ends takes, left to right, and each of its picks
    // (with the row space under it), top to bottom; empty when the repeat is not drawn from
    // its threads alone (two layers laid over their common repeat).
    std::vector<int> DrawnEnds() const;
    std::vector<int> DrawnPicks() const;

protected:
    void CreateYarns();
    void InitYarns();
    // Makes the strips of every yarn at least as thick as its widest thread, repeating a fancy
    // yarn's picture across the extra thickness.
    void EnsureStripThickness();
    // Expands one arrangement into yarn positions; false when refused.
    bool expandArrangement(const QString &text, std::vector<quint8> &yarns, bool reverse);

    // The arrangement texts of the last PrepareThreads, read by GetInuseYarns.
    QString m_warpText;
    QString m_weftText;

private:
    // Yarns drawn with fancy pictures instead of their colour.
    std::array<std::optional<TFancyYarnImages>, kYarnCount> m_fancy {};
};

} // namespace qarna
