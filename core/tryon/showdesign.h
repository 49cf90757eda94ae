#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qarna {

class TMakeModule;

// One grid point of a garment region, in region coordinates.
struct TRmbPos
{
    int X = 0;
    int Y = 0;
    // 0 inner point (it has a right and a lower neighbour), 1 on the last row, 2 in the last
    // column, 3 the last point.
    quint8 Kind = 0;
};

// One region (部位) of a garment model: its origin in the photograph, its deformable grid and
// the mask layer it paints.
class TShowPanel
{
public:
    int Top = 120;
    int Left = 50;
    int Width = 200;
    int Height = 200;
    int WcHang = 0;
    int WcLie = 0;
    int HSpace = 0;
    int VSpace = 0;
    int DepartsTo = 0;
    int WCCount = 0;
    int Layers = 0;
    // Rotation of the fabric in this region, whole degrees; 0 or less means none.
    int LayerColors = 0;
    int MustMapping = 0;
    QString AllWCPos;
    QString FileWCPos;
    QString SubPosition;
    bool HandDrawing = false;
    bool IsUsed = true;
    QString WcName;
    QString WcEName;
    std::vector<TRmbPos> Points;
    // Why this region cannot be drawn although its file loads (its grid spacing is below one
    // pixel after subdivision); empty when it can be.
    QString Unusable;
};

// What the mapping leaves at one photograph pixel: the undeformed grid position the pixel's
// triangle starts from, the offsets along the triangle's edges in texture pixels, and which of
// the cell's two triangles it is (+1 upper left, -1 lower right). BaseX <= 0: nothing mapped.
struct TMapRecord
{
    float BaseX = 0;
    float OffH = 0;
    float BaseY = 0;
    float OffV = 0;
    float Dir = 0;
};

// Per-pixel map records of the region being rendered. The storage comes zeroed from the system
// and only the rectangle written since the last reset is cleared again, so a render of several
// regions never wipes the whole photograph-sized table.
class TMapGrid
{
public:
    void Resize(int width, int height);
    void Reset();
    void Release();
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const TMapRecord &At(int x, int y) const { return m_cells.get()[qsizetype(y) * m_width + x]; }
    void Set(int x, int y, const TMapRecord &record);
    // The rectangle holding every record written since the last reset (empty if none).
    QRect Written() const { return m_written; }

private:
    struct FreeDeleter
    {
        void operator()(TMapRecord *p) const { std::free(p); }
    };
    std::unique_ptr<TMapRecord, FreeDeleter> m_cells;
    int m_width = 0;
    int m_height = 0;
    QRect m_written;
};

// The prepared texture of one fabric and rotation: its 24-bit picture and its size. Samples are
// taken as numbers straight from the picture's bytes; the engine's clamps keep every sample at
// least three pixels inside the picture, so the zero border the pixel table would carry is never
// read and need not be built.
struct TShowInfo
{
    QImage Picture;
    int Width() const { return Picture.width(); }
    int Height() const { return Picture.height(); }
};

constexpr int kRegionTableSize = 24;

// The mask layer band of a mask pixel's green value: 156-165 is band 9 up to 236-245 band 1;
// anything else is band 0.
int maskBand(int green);

// A garment model: regions with their grids read from the region file, the per-region pattern
// offsets and fabric files, and the tables the mapping engine fills while it renders.
class TShowDesign
{
public:
    TShowDesign();
    ~TShowDesign();
    TShowDesign(const TShowDesign &) = delete;
    TShowDesign &operator=(const TShowDesign &) = delete;

    // Reads the region file at ConfigPath. A missing file, a key that is not a number or a point
    // list that is too short throws Exception naming the region and the key; the model then
    // keeps the regions it had.
    void LoadRegions();
    void ClearRegions();
    TShowPanel &AddRegion();
    // "n:" + the region name of every region of the file, read from the file again; English
    // names when the interface language, trimmed and lower-cased, is "english".
    QStringList RegionNames(const QString &language) const;
    // Fills region n's points from its AllWCPos. Throws Exception when the list is too short or
    // holds a bad entry.
    void ParsePoints(int n);
    // The region's point 0 in photograph coordinates.
    QPoint FirstPoint(int region) const;

    // Region n, counted from 1.
    TShowPanel &Region(int n) { return *Regions.at(n - 1); }
    const TShowPanel &Region(int n) const { return *Regions.at(n - 1); }

    // Pattern offsets and fabric files of regions 1..24; a region beyond the table has none.
    QPoint RegionOffset(int region) const;
    QString RegionFabric(int region) const;
    // The offsets file: 24 lines "n=x,y", then a line "Fabricn=file" for each region with a
    // fabric of its own (readers of the 24 lines alone skip them). Loading stops with Exception
    // at the first offset line that is missing or bad; the lines read before it stay in force.
    void LoadRegionOffsets(const QString &fileName);
    void SaveRegionOffsets(const QString &fileName) const;

    // Mapping steps of the engine for the region CurrentRegion.
    void PrepareTexture(int region);
    void BuildMapGrid();
    // The same within a texture of size limits, without one prepared.
    void BuildMapGrid(QSize limits);
    void ReleaseMapGrid();

    std::vector<std::unique_ptr<TShowPanel>> Regions;
    int RegionCount = 0;
    QString ConfigPath;
    QString AppPath;
    QImage Texture;
    QImage BaseTexture;
    std::shared_ptr<const TShowInfo> TexturePixels;
    TMapGrid MapGrid;
    int CurrentRegion = 0;
    bool QuickMode = false;
    bool ClearlyMode = true;
    TMakeModule *Engine = nullptr;

    std::array<QPoint, kRegionTableSize> RegionOffsets {};
    std::array<QString, kRegionTableSize> RegionFabrics {};
};

} // namespace qarna
