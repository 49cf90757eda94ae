/*
 * Tests TYarnPosObj, the cross-section editor where plies are placed inside a yarn. SetYarnWidth
 * and SetPlyDiameter set pixel sizes; in these tests one unit is 4 pixels. AddPly copies the
 * current diameter and colour index into a new TPlyRec, and the Positions list keeps each ply's
 * centre. MouseDown, MouseMove, MouseUp and KeyPress share SelIndex and Dragging. Each returns a
 * TPosResponse telling whether to repaint and which cursor to show.
 */
#include "core/yarn/yarnposobj.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

using namespace qarna;

TEST(YarnPosObj, GeometryOfAPly)
{
    TYarnPosObj pos;
    pos.SetYarnWidth(10); // radius 40
    EXPECT_EQ(pos.Size(), QSize(80, 80));
    // Diameter 3 gives 12 pixels, the same 4-to-1 scale as width 10 giving radius 40.
    pos.SetPlyDiameter(3);
    EXPECT_EQ(pos.PlySize, 12);
    pos.CurColorIndex = 4;
    // The point is 20 pixels below the centre (40, 40), so the angle is a quarter turn.
    pos.AddPly({40, 60});
    ASSERT_EQ(pos.Plies.size(), 1u);
    const TPlyRec &ply = pos.Plies[0];
    EXPECT_EQ(ply.Radius, 12);
    EXPECT_EQ(ply.Diameter, 3);
    EXPECT_EQ(ply.ColorIndex, 4);
    EXPECT_EQ(ply.Distance, 4); // (20 + 12) / 8 rows
    EXPECT_FLOAT_EQ(ply.Angle, float(std::numbers::pi / 2));
    // Twelve vertices at 30-degree steps around the centre, with x taken from the sine and y from
    // the cosine.
    ASSERT_EQ(ply.Vertices.size(), 12);
    EXPECT_EQ(ply.Vertices[0], QPoint(40, 72)); // sin 0, cos 0
    EXPECT_EQ(ply.Vertices[3], QPoint(52, 60)); // a quarter turn
    EXPECT_EQ(ply.Vertices[1], QPoint(46, 70)); // 40 + 6, 60 + 10.39
    EXPECT_TRUE(ply.Region.contains(QPoint(40, 60)));
    EXPECT_EQ(pos.Positions, TPointList {QPoint(40, 60)});
    // The centre is 20 from the axis and the radius is 12, so 32 fits within the yarn radius of
    // 40.
    EXPECT_TRUE(pos.PlyInside(ply));
}

TEST(YarnPosObj, BodyWidthZeroShrinksTheControl)
{
    TYarnPosObj pos;
    pos.SetYarnWidth(0);
    EXPECT_EQ(pos.Size(), QSize(0, 0));
    pos.AddPly({3, 3});
    // With a radius of 0 no ply can lie inside.
    EXPECT_FALSE(pos.PlyInside(pos.Plies[0]));
}

TEST(YarnPosObj, DraggingKeepsThePlyInsideTheYarn)
{
    TYarnPosObj pos;
    pos.SetYarnWidth(10);
    pos.SetPlyDiameter(2);
    // A press on an empty spot adds a ply but selects nothing.
    EXPECT_TRUE(pos.MouseDown({40, 40}).Repaint); // empty spot: a new ply
    EXPECT_EQ(pos.SelIndex, -1);
    // A press on an existing ply selects it and starts a drag.
    const TPosResponse press = pos.MouseDown({41, 41});
    EXPECT_EQ(pos.SelIndex, 0);
    EXPECT_TRUE(pos.Dragging);
    EXPECT_EQ(press.Cursor, Qt::CrossCursor);

    EXPECT_TRUE(pos.MouseMove({50, 40}).Repaint);
    EXPECT_EQ(pos.Plies[0].CenterX, 50);
    // 8 pixels from the edge would put vertices outside: refused, the ply stays.
    EXPECT_FALSE(pos.MouseMove({75, 40}).Repaint);
    EXPECT_EQ(QPoint(pos.Plies[0].CenterX, pos.Plies[0].CenterY), QPoint(50, 40));
    EXPECT_EQ(pos.Positions[0], QPoint(50, 40));
    // Release moves the ply to the release point and ends the drag.
    const TPosResponse release = pos.MouseUp({60, 40});
    EXPECT_TRUE(release.Repaint);
    EXPECT_EQ(release.Cursor, Qt::ArrowCursor);
    EXPECT_FALSE(pos.Dragging);
    EXPECT_EQ(pos.Plies[0].CenterX, 60);

    // When not dragging, the cursor is a cross over a ply and an arrow elsewhere.
    EXPECT_EQ(pos.MouseMove({60, 40}).Cursor, Qt::CrossCursor);
    EXPECT_EQ(pos.MouseMove({5, 5}).Cursor, Qt::ArrowCursor);
}

TEST(YarnPosObj, KeysStepThroughPliesAndMoveWithoutTheContainmentTest)
{
    TYarnPosObj pos;
    pos.SetYarnWidth(10);
    pos.SetPlyDiameter(1);
    for (QPoint p : {QPoint(20, 40), QPoint(40, 40), QPoint(60, 40)})
        pos.AddPly(p);
    // Tab needs a selection, so nothing changes yet.
    EXPECT_FALSE(pos.KeyPress(Qt::Key_Tab, {}).Repaint); // nothing selected yet
    pos.MouseDown({60, 40});
    pos.MouseUp({60, 40});
    EXPECT_EQ(pos.SelIndex, 2);
    // Tab from the last ply wraps to the first; Shift+Tab steps back, wrapping the other way.
    EXPECT_TRUE(pos.KeyPress(Qt::Key_Tab, {}).Repaint);
    EXPECT_EQ(pos.SelIndex, 0);
    pos.KeyPress(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(pos.SelIndex, 2);
    pos.KeyPress(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(pos.SelIndex, 1);

    struct Step
    {
        int key;
        QPoint to;
    };
    // Each arrow key moves the selected ply 5 pixels and updates its entry in Positions too.
    for (const Step &s : {Step {Qt::Key_Left, {35, 40}}, Step {Qt::Key_Up, {35, 35}},
                          Step {Qt::Key_Right, {40, 35}}, Step {Qt::Key_Down, {40, 40}}}) {
        pos.KeyPress(s.key, {});
        EXPECT_EQ(QPoint(pos.Plies[1].CenterX, pos.Plies[1].CenterY), s.to);
        EXPECT_EQ(pos.Positions[1], s.to);
    }
    // Twelve steps of 5 from 40 give 100, far past the yarn's edge at 80.
    for (int k = 0; k < 12; ++k)
        pos.KeyPress(Qt::Key_Right, {});
    EXPECT_EQ(pos.Plies[1].CenterX, 100); // past the yarn's edge: keys do not test
    EXPECT_FALSE(pos.PlyInside(pos.Plies[1]));

    // Clearing keeps a stale selection, which input then ignores.
    pos.ClearPlies();
    EXPECT_EQ(pos.SelIndex, 1);
    // Index 1 no longer names a ply, so keys, Tab and MovePly all do nothing.
    EXPECT_FALSE(pos.KeyPress(Qt::Key_Left, {}).Repaint);
    EXPECT_FALSE(pos.KeyPress(Qt::Key_Tab, {}).Repaint);
    EXPECT_FALSE(pos.MovePly({40, 40}));
    pos.AddPly({40, 40});
    // One new ply is index 0, so the stale index 1 still matches nothing.
    EXPECT_FALSE(pos.KeyPress(Qt::Key_Left, {}).Repaint);
}

TEST(YarnPosObj, PaintDrawsTheYarnAndItsPlies)
{
    TYarnPosObj pos;
    pos.SetYarnWidth(10);
    pos.BackColor = Qt::gray;
    pos.SetPlyDiameter(2);
    pos.CurColor = Qt::blue;
    pos.AddPly({25, 25});
    QImage image(pos.Size(), QImage::Format_RGB888);
    QPainter painter(&image);
    // The colour passed to Paint fills outside the yarn's circle, BackColor fills inside it, and
    // plies are drawn in CurColor.
    pos.Paint(painter, Qt::white);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(40, 10), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::blue));
}
