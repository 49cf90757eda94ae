#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/ruler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qarna;

namespace {

// A plain weave of 16A16B both ways, yarn B drawn bWidth pixels wide.
void makeCheck(TFabricDesign &design, int density, int bWidth, int layerKind = 0)
{
    TFabricDocument d;
    d.Record.WarpOrder = d.Record.WeftOrder = QStringLiteral("16A16B");
    d.Record.FaceWarpOrder = d.Record.FaceWeftOrder = QStringLiteral("16A16B");
    d.Record.BackWarpOrder = d.Record.BackWeftOrder = QStringLiteral("16A16B");
    d.Record.DensityX = d.Record.DensityY = density;
    d.Record.YarnWidths = QStringLiteral("1p%1").arg(bWidth);
    d.Record.LayerKind = layerKind;
    d.Weave.Weave.WeaveX = d.Weave.Weave.WeaveY = 2;
    d.Weave.Weave.WeaveString = QStringLiteral("1001");
    d.Weave.Weave.FromText();
    design.LoadDocument(d);
    ASSERT_FALSE(design.Render({}).isNull());
}

// The bottom rows of the ruler's columns that hold a major tick.
std::vector<int> majorTicks(const QImage &ruler)
{
    std::vector<int> at;
    for (int x = 0; x < ruler.width(); ++x)
        if (ruler.pixelColor(x, ruler.height() - 9) == QColor(Qt::red))
            at.push_back(x);
    return at;
}

} // namespace

// A 2 cm repeat (32 threads at 160 per 10 cm) measures 2 cm on the ruler however it is drawn:
// one pixel a thread, a wide yarn, magnified, or at the realistic view's even scale.
TEST(Ruler, CentimetresAreWhereTheThreadsOfThePictureAre)
{
    TFabricDesign design;
    makeCheck(design, 160, 1);
    TClothAxis across = FlatPictureAxisX(design.View, 0);
    EXPECT_DOUBLE_EQ(across.PixelAt(2), 32);
    across.Magnify = 4; // 放大 twice
    EXPECT_DOUBLE_EQ(across.PixelAt(2), 128);

    // Yarn B three pixels wide: the first centimetre is the 16 ends of A, the second the 16 of
    // B; down the picture the picks of B come first (pick 1 is at the bottom).
    makeCheck(design, 160, 3);
    ASSERT_EQ(design.View.RepeatImage.width(), 64);
    EXPECT_DOUBLE_EQ(FlatPictureAxisX(design.View, 0).PixelAt(1), 16);
    EXPECT_DOUBLE_EQ(FlatPictureAxisX(design.View, 0).PixelAt(2), 64);
    EXPECT_DOUBLE_EQ(FlatPictureAxisX(design.View, 0).PixelAt(5), 64 + 64 + 16);
    EXPECT_DOUBLE_EQ(FlatPictureAxisY(design.View, 0).PixelAt(1), 48);

    // A layer of a double cloth holds half the ends the densities count: its 32 threads are 4 cm.
    makeCheck(design, 160, 1, 1);
    EXPECT_DOUBLE_EQ(FlatPictureAxisX(design.View, 0).PixelAt(4), 32);

    // The ruler's centimetres follow the axis: an even 37.5 pixels a centimetre.
    const TClothAxis realistic = TClothAxis::Even(37.5);
    TRuler ruler;
    ruler.Cloth = &realistic;
    ruler.Length = 200;
    ruler.Margin = 0;
    EXPECT_EQ(majorTicks(ruler.Draw()), (std::vector<int> {0, 37, 75, 112, 150, 187}));
    TRuler none;
    const TClothAxis empty;
    none.Cloth = &empty;
    none.Length = 200;
    EXPECT_TRUE(majorTicks(none.Draw()).empty());
}
