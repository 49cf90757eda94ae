/*
 * Tests the undo history TCareTaker over a TOriginator subject, and the pixels of TRuler. The
 * fixture wires the history to the subject through a factory that makes blank TOriginator
 * snapshots. It records each state handed back through OnRestore, so a test sees both the snapshot
 * list and every restore. Undo and Redo report whether another step in that direction remains
 * after the move, not whether a move happened. That is why a false result can still change the
 * subject.
 */
#include "core/app/exception.h"
#include "core/app/writelogs.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/originator.h"
#include "core/fabric/ruler.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qarna;

namespace {

class CareTakerTest : public ::testing::Test
{
protected:
    // The factory supplies an empty TOriginator for each snapshot; the history fills it from the
    // subject.
    CareTakerTest() : history(&subject, [] { return std::make_unique<TOriginator>(); })
    {
        history.OnRestore = [this] { restored.append(subject.State); };
    }
    void snap(const QString &state)
    {
        subject.State = state;
        // The state must be set before the snapshot, since CreateMemenot copies whatever the
        // subject holds at that moment.
        history.CreateMemenot();
    }
    QStringList states() const
    {
        QStringList list;
        // Snapshots are held through their base type, so each one is cast back to read State.
        for (const auto &s : history.Snapshots)
            list.append(static_cast<const TOriginator &>(*s).State);
        return list;
    }

    TOriginator subject;
    TCareTaker history;
    QStringList restored;
};

} // namespace

TEST_F(CareTakerTest, CapacityDropsTheOldest)
{
    // With room for three, the fourth snapshot pushes S1 out, and Current points at the newest,
    // index 2.
    history.Capacity = 3;
    for (const char *s : {"S1", "S2", "S3", "S4"})
        snap(QString::fromLatin1(s));
    EXPECT_EQ(states(),
              QStringList({QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")}));
    EXPECT_EQ(history.Current, 2);
    // The first undo moves to S3 with one step left, so it returns true. The second reaches S2 at
    // index 0 and returns false. The third has nowhere to go and changes nothing.
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(subject.State, QStringLiteral("S3"));
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(subject.State, QStringLiteral("S2"));
    EXPECT_FALSE(history.Undo());
    // Only two restores happened, which shows the third Undo left the subject alone.
    EXPECT_EQ(restored, QStringList({QStringLiteral("S3"), QStringLiteral("S2")}));
    // The first redo moves to S3 with S4 still ahead, so it returns true. The second reaches S4
    // and returns false.
    EXPECT_TRUE(history.Redo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(subject.State, QStringLiteral("S4"));
    EXPECT_FALSE(history.Redo());
}

// A new step after undo replaces the undone states: undo then goes back to what was shown
// before, never to a change that was taken back.
TEST_F(CareTakerTest, NewSnapshotAfterUndoDropsTheRedoBranch)
{
    for (const char *s : {"S2", "S3", "S4"})
        snap(QString::fromLatin1(s));
    history.Undo();
    history.Undo();
    EXPECT_EQ(subject.State, QStringLiteral("S2"));
    // At index 0, a new snapshot cuts off S3 and S4 before appending S5.
    snap(QStringLiteral("S5"));
    EXPECT_EQ(states(), QStringList({QStringLiteral("S2"), QStringLiteral("S5")}));
    EXPECT_EQ(history.Current, 1);
    EXPECT_FALSE(history.Redo());
    // This undo moves back to S2 and returns false, because index 0 has nothing before it.
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(subject.State, QStringLiteral("S2"));
}

TEST_F(CareTakerTest, EmptyHistoryAndClear)
{
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
    EXPECT_TRUE(restored.isEmpty());
    snap(QStringLiteral("A"));
    snap(QStringLiteral("B"));
    // Clear empties the list but leaves Current at 1 until the next restore.
    history.Clear();
    EXPECT_TRUE(history.Snapshots.empty());
    EXPECT_EQ(history.Current, 1);
    // An index past the empty list resets Current to 0 without calling OnRestore.
    history.RestoreMemenot(5); // nothing to restore; the subject stays
    EXPECT_EQ(history.Current, 0);
    EXPECT_EQ(subject.State, QStringLiteral("B"));
}

TEST(CareTaker, FailedSnapshotIsLoggedAndLeavesTheHistory)
{
    qarna::test::TempWorkspace ws;
    // The log is pointed into the temporary workspace so the check below reads a file the test
    // owns.
    TWriteLogs::SetRootPath(ws.path());
    // A TPersistent that is not a TOriginator, so taking a snapshot of it raises.
    struct Other : TPersistent
    {
        void Assign(const TPersistent &) override { }
    } other;
    TCareTaker history(&other, [] { return std::make_unique<TOriginator>(); });
    EXPECT_THROW(history.CreateMemenot(), Exception);
    // The failed snapshot adds nothing and leaves Current untouched. The log records which call
    // failed.
    EXPECT_TRUE(history.Snapshots.empty());
    EXPECT_EQ(history.Current, 0);
    EXPECT_TRUE(QString::fromUtf8(qarna::test::readBytes(TWriteLogs::LogFilePath()))
                    .contains(QStringLiteral("CreateMemenot")));
}

TEST(Ruler, SizeAndTicks)
{
    TRuler ruler;
    // Two ticks ten pixels apart with no margin give a strip 20 wide. The fixed height is 30.
    ruler.TickCount = 2;
    ruler.Spacing = 10;
    ruler.Margin = 0;
    ruler.LabelZero = false;
    const QImage h = ruler.Draw();
    EXPECT_EQ(h.size(), QSize(20, 30));
    EXPECT_EQ(h.format(), QImage::Format_RGB888);
    // Ticks stand at x 0 and x 10, rising from the bottom row. x 5, between them, is white, so
    // there is no base line.
    EXPECT_EQ(h.pixelColor(0, 29), QColor(Qt::red));
    EXPECT_EQ(h.pixelColor(10, 25), QColor(Qt::red));
    EXPECT_EQ(h.pixelColor(5, 29), QColor(Qt::white));
    // The tick covers y 20 to 29, ten pixels, so y 19 is white.
    EXPECT_EQ(h.pixelColor(10, 19), QColor(Qt::white)); // the tick is 10 long

    // The vertical ruler is the horizontal one turned: 30 x 20, with ticks running left from the
    // right edge.
    ruler.Orientation = 2;
    ruler.ShowMinor = true;
    ruler.MinorCount = 2;
    const QImage v = ruler.Draw();
    EXPECT_EQ(v.size(), QSize(30, 20));
    EXPECT_EQ(v.pixelColor(25, 10), QColor(Qt::red));
    // MinorCount 2 splits the ten-pixel spacing in two, so a minor tick sits at y 5. It covers x
    // 24 to 29, six pixels, so x 22 is white.
    EXPECT_EQ(v.pixelColor(27, 5), QColor(Qt::red)); // minor tick at 5, 6 long
    EXPECT_EQ(v.pixelColor(22, 5), QColor(Qt::white));

    TRuler wild;
    wild.TickCount = 2000000000;
    wild.Spacing = 1e9;
    // Absurd counts and spacing are capped to a bounded width instead of allocating a giant image.
    EXPECT_LE(wild.Draw().width(), 100000);
}
