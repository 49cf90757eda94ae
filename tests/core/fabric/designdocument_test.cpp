/*
 * Checks TDesignDocument, the editing front of a fabric design, against a plain model. TModel
 * holds the values a user expects; TReference replays the editor's undo rules over a list of
 * TModel states. Random sequences of edits, refused edits, undo, redo and saves must leave the
 * document equal to the reference after each step. Edits go through Edit with a callback that
 * changes the design and may give a reason for refusal. Weave grids are instead changed in place
 * and followed by CommitWeaveEdit. Pictures are compared between the document and a design rebuilt
 * from the model alone, and saves by reopening the library row in a second document. Smaller tests
 * cover a refused save of an undrawable design, the weft cover round trip and the separate order
 * data that copies of a fabric keep.
 */
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/fabric/designdocument.h"
#include "core/fabric/listtexts.h"
#include "core/fabric/technic.h"
#include "core/fabric/yarnediting.h"
#include "core/fabric/yarnimagesource.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSqlQuery>

#include <map>

using namespace qarna;
using namespace qarna::test;

namespace {

// A design as its user expects it, kept as plain values: what the document must show, draw and
// save after every step.
struct TModel
{
    QString Warp;
    QString Weft;
    int DensityX = 0;
    int DensityY = 0;
    // A new model starts at full weft cover, the same default it is compared against.
    int Cover = 100;
    TYarnWidths Widths{};
    TYarnColorTexts Colors{};
    TYarnNames Names{};
    int WeaveX = 0;
    int WeaveY = 0;
    std::vector<std::vector<quint8>> Cells; // [x][y] within WeaveX x WeaveY
    std::map<int, int> Yarns;               // position -> library yarn

    // Member-wise comparison: a difference in any list, cell or yarn makes the states unequal.
    // This drives both the assertions and TReference::push.
    bool operator==(const TModel &) const = default;
};

// Lets gtest print a TModel when a comparison fails. Cells are printed column by column as digits,
// and yarns as position=yarn pairs.
std::ostream &operator<<(std::ostream &out, const TModel &m)
{
    return out << m.Warp.toStdString() << " / " << m.Weft.toStdString() << " " << m.DensityX << "/"
               << m.DensityY << " cover " << m.Cover << " widths "
               << widthListText(m.Widths).toStdString() << " weave " << m.WeaveX << "x"
               << m.WeaveY << " colours " << colorListText(m.Colors).toStdString() << " names "
               << nameListText(m.Names).toStdString() << " cells";
    for (const auto &column : m.Cells)
        for (quint8 c : column)
            out << int(c);
    out << " yarns";
    for (const auto &[p, y] : m.Yarns)
        out << ' ' << p << '=' << y;
    return out;
}

TModel modelOf(TFabricDesign &design)
{
    const TBasicTex &t = design.View.Tex;
    TModel m;
    m.Warp = t.WarpOrder;
    m.Weft = t.WeftOrder;
    m.DensityX = t.DensityX;
    m.DensityY = t.DensityY;
    m.Cover = design.View.WeftCover;
    // The lists as the picture shows them (a new design's record may leave them empty).
    m.Widths = design.View.YarnWidth;
    m.Colors = design.View.ColorList;
    m.Names = design.View.YarnName;
    const TWeaveData &weave = design.Weaves.Weave;
    m.WeaveX = weave.WeaveX;
    m.WeaveY = weave.WeaveY;
    // Only WeaveX columns of WeaveY cells are copied. Cells the weave keeps beyond its current
    // size take no part in the comparison.
    m.Cells.assign(size_t(weave.WeaveX), std::vector<quint8>(size_t(weave.WeaveY)));
    for (int x = 0; x < weave.WeaveX; ++x)
        for (int y = 0; y < weave.WeaveY; ++y)
            m.Cells[size_t(x)][size_t(y)] = weave.Cell(x, y);
    // Only positions holding a library yarn (YarnAt not negative) enter the map, so a missing key
    // means a plain yarn.
    for (int p = 0; p < kYarnCount; ++p)
        if (design.View.TexYarns.YarnAt(p) >= 0)
            m.Yarns[p] = design.View.TexYarns.YarnAt(p);
    return m;
}

// The reference's history: a list of states and a cursor, with the editor's rules.
struct TReference
{
    // States mirrors the document's undo list: Cursor is the state shown, Capacity is the list's
    // limit, and Saved is the state last written to the library, if any.
    std::vector<TModel> States;
    size_t Cursor = 0;
    size_t Capacity = 0;
    std::optional<TModel> Saved;

    const TModel &current() const { return States[Cursor]; }
    void push(const TModel &state)
    {
        // An edit that leaves the model unchanged adds no state, so a later undo does not stop on
        // a duplicate.
        if (state == current())
            return;
        // Cutting after the cursor drops the redo branch before the new state is appended.
        States.resize(Cursor + 1);
        States.push_back(state);
        // For example, with capacity 6 and six states, a seventh push drops the first; the cursor
        // ends at index 5.
        if (States.size() > Capacity)
            States.erase(States.begin());
        Cursor = States.size() - 1;
    }
};

// Arrangements Edit must accept.
const QStringList kGoodArrangements = {QStringLiteral("8A4B2D4B"), QStringLiteral("20A20B"),
                                       QStringLiteral("20A20C"),   QStringLiteral("2(3A1B)4C"),
                                       QStringLiteral("1A1B"),     QStringLiteral("12A4C6D")};
// Arrangements Edit must refuse with a reason: empty, blank, an unclosed bracket, a huge count and
// an unknown letter.
const QStringList kBadArrangements = {QString(), QStringLiteral("  "), QStringLiteral("3(1A2B"),
                                      QStringLiteral("5000A"), QStringLiteral("4A2Z")};

class DesignDocumentModel : public LibraryTest
{
protected:
    // The picture the design gives, as the window and the batch renderer draw it.
    static QImage render(TFabricDesign &design)
    {
        TRenderOptions options;
        // A fixed size, so two renders can be compared pixel for pixel.
        options.Size = QSize(160, 120);
        return design.Render(options);
    }

    // A design made afresh from the model alone, to draw what the document should show.
    QImage renderModel(const TModel &m, const TBasicTex &base)
    {
        TFabricDesign fresh;
        fresh.View.Query = &app->Q;
        TBasicTex &t = fresh.View.Tex;
        // The base record supplies what the model does not hold; then every field the model keeps
        // is written over it.
        t = base;
        t.WarpOrder = m.Warp;
        t.WeftOrder = m.Weft;
        t.DensityX = m.DensityX;
        t.DensityY = m.DensityY;
        t.YarnColors = colorListText(m.Colors);
        t.YarnNames = nameListText(m.Names);
        fresh.View.WeftCover = m.Cover;
        TWeaveData &weave = fresh.Weaves.Weave;
        weave.Clear();
        weave.WeaveX = m.WeaveX;
        weave.WeaveY = m.WeaveY;
        for (int x = 0; x < m.WeaveX; ++x)
            for (int y = 0; y < m.WeaveY; ++y)
                weave.SetCell(x, y, m.Cells[size_t(x)][size_t(y)]);
        // Parameters are built before the yarns are set. Once the yarns are loaded, the widths are
        // written and the parameters built again, so the model's widths take effect whatever
        // loading the yarns does.
        fresh.View.InitParameter();
        for (const auto &[position, yarn] : m.Yarns)
            fresh.View.TexYarns.SetYarn(position, yarn);
        fresh.View.LoadYarns(app->Q);
        t.YarnWidths = widthListText(m.Widths);
        fresh.View.InitParameter();
        return render(fresh);
    }

    // What a reader of the library finds under texId.
    TModel reloaded(int texId)
    {
        TDesignDocument other;
        other.View().Query = &app->Q;
        // A second document reads the saved row. A fresh open must have no changes and no undo
        // step.
        EXPECT_TRUE(other.OpenFromLibrary(app->Q, texId));
        EXPECT_FALSE(other.IsModified());
        EXPECT_FALSE(other.CanUndo());
        return modelOf(other.Design());
    }

    std::vector<int> libraryYarns()
    {
        std::vector<int> ids;
        // Every yarn id in the library, in id order, for kind 7 to choose from.
        execBound(app->Q, QStringLiteral("select YarnId from YarnData order by YarnId"));
        while (app->Q.next())
            ids.push_back(app->Q.value(0).toInt());
        app->Q.finish();
        return ids;
    }
};

} // namespace

// Random sequences of every kind of edit, refused edits, undo, redo and saves, applied to the
// document and to the plain reference: after each step the document shows, draws and saves
// exactly the reference's current state.
TEST_F(DesignDocumentModel, RandomEditsUndoRedoAndSavesMatchTheReference)
{
    const std::vector<int> yarns = libraryYarns();
    ASSERT_FALSE(yarns.empty());
    std::map<int, int> thickness;
    for (int id : yarns) {
        const auto images = TYarnImageSource::Default()->LoadYarnImages(app->Q, id);
        ASSERT_TRUE(images.has_value()) << id;
        // Each yarn's thickness is clamped to 1..255 so it fits the quint8 width that choosing the
        // yarn is expected to set.
        thickness[id] = std::clamp(images->Thickness, 1, 255);
    }

    // 200 fixed seeds make each run repeatable; a failure names its seed and step.
    for (quint32 seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        QRandomGenerator random(seed);
        const auto pick = [&random](int n) { return int(random.bounded(n)); };
        // The document keeps up to six states, matching the reference's capacity of 6 below.
        TDesignDocument doc(6);
        doc.View().Query = &app->Q;
        // Every other sequence starts from a library fabric, the rest from a new design.
        if (seed % 2 == 0) {
            // Even seeds open library fabrics 1 to 5 in turn: seed 2 gives 2, seed 10 gives 1.
            ASSERT_TRUE(doc.OpenFromLibrary(app->Q, 1 + int(seed / 2) % 5));
        } else {
            ASSERT_TRUE(doc.Edit([](TFabricDesign &d, QString *) {
                d.View.Tex.WarpOrder = d.View.Tex.WeftOrder = QStringLiteral("8A4B2D4B");
                d.View.Tex.DensityX = d.View.Tex.DensityY = 300;
                return true;
            }));
        }
        // Clears the history so the opening state is the only one, as in the reference.
        doc.ResetHistory();
        const TBasicTex base = doc.Record();
        // The starting state also counts as saved, so the document begins unmodified.
        TReference ref{{modelOf(doc.Design())}, 0, 6, modelOf(doc.Design())};
        // A new design's TexId is not positive, which forces its first save to create a fabric.
        int savedId = doc.Record().TexId;

        for (int stepNo = 0; stepNo < 25; ++stepNo) {
            SCOPED_TRACE(testing::Message() << "step " << stepNo);
            TModel next = ref.current();
            bool accepted = true;
            QString why;
            // 0-1 arrangements, 2 densities, 3 cover, 4 width, 5 colour, 6 name, 7 library yarn,
            // 8-9 weave grid, 10 yarn editing on the picture, 11 undo, 12 redo, 13 save.
            const int kind = pick(14);
            SCOPED_TRACE(testing::Message() << "kind " << kind);
            if (kind == 11) {
                // Undo and Redo report whether they moved, which the reference decides from its
                // cursor.
                EXPECT_EQ(doc.Undo(), ref.Cursor > 0);
                if (ref.Cursor > 0)
                    --ref.Cursor;
            } else if (kind == 12) {
                EXPECT_EQ(doc.Redo(), ref.Cursor + 1 < ref.States.size());
                if (ref.Cursor + 1 < ref.States.size())
                    ++ref.Cursor;
            } else if (kind == 13) {
                // A save creates a new fabric when there is no row yet, and in one case of three
                // otherwise. Either way the next save targets the row just written.
                const bool asNew = savedId <= 0 || pick(3) == 0;
                doc.Save(app->Connection1, app->Q, QStringLiteral("模型%1").arg(seed),
                         QStringLiteral("1"), asNew ? TDesignDocument::kNewFabric : savedId);
                savedId = doc.Record().TexId;
                // The saved state becomes the reference for IsModified, and the reopened row must
                // match it.
                ref.Saved = ref.current();
                EXPECT_EQ(reloaded(savedId), ref.current());
            } else {
                TDesignDocument::TEdit edit;
                if (kind <= 1) {
                    // Two edits in three use a good arrangement. A refused one still changes next,
                    // but next is not pushed.
                    const bool good = pick(3) != 0;
                    const QString text = good ? kGoodArrangements[pick(6)] : kBadArrangements[pick(5)];
                    (kind == 0 ? next.Warp : next.Weft) = text;
                    accepted = good;
                    edit = [kind, text](TFabricDesign &d, QString *) {
                        (kind == 0 ? d.View.Tex.WarpOrder : d.View.Tex.WeftOrder) = text;
                        return true;
                    };
                } else if (kind == 2) {
                    next.DensityX = 50 + pick(500);
                    next.DensityY = 50 + pick(500);
                    edit = [next](TFabricDesign &d, QString *) {
                        d.View.Tex.DensityX = next.DensityX;
                        d.View.Tex.DensityY = next.DensityY;
                        return true;
                    };
                } else if (kind == 3) {
                    next.Cover = pick(101);
                    edit = [next](TFabricDesign &d, QString *) {
                        d.View.WeftCover = next.Cover;
                        return true;
                    };
                } else if (kind == 4) {
                    const int p = pick(kYarnCount);
                    const int width = 1 + pick(5);
                    // Widths 1 to 5 at any position.
                    next.Widths[size_t(p)] = quint8(width);
                    edit = [p, width](TFabricDesign &d, QString *) {
                        d.View.SetYarnWidth(p, width);
                        d.View.Show2BasicTex();
                        return true;
                    };
                } else if (kind == 5) {
                    const int p = pick(kYarnCount);
                    // Any 24-bit colour, kept in the model as its decimal text.
                    const int colour = int(random.bounded(0x1000000));
                    next.Colors[size_t(p)] = QString::number(colour);
                    edit = [p, colour](TFabricDesign &d, QString *) {
                        d.View.ChangeYarnColor(p, colour);
                        return true;
                    };
                } else if (kind == 6) {
                    const int p = pick(kYarnCount);
                    const QString name = QStringLiteral("纱%1").arg(pick(100));
                    next.Names[size_t(p)] = name;
                    edit = [p, name](TFabricDesign &d, QString *) {
                        d.View.ChangeYarnName(p, name);
                        return true;
                    };
                } else if (kind == 7) {
                    // 纱线选择: a library yarn for a position, drawn at its own thickness.
                    const int p = pick(4);
                    const int yarn = yarns[size_t(pick(int(yarns.size())))];
                    // The width follows the yarn's thickness only when the yarn changes. Choosing
                    // the same yarn again keeps a width set by hand.
                    if (next.Yarns[p] != yarn)
                        next.Widths[size_t(p)] = quint8(thickness[yarn]);
                    next.Yarns[p] = yarn;
                    QSqlQuery *query = &app->Q;
                    edit = [p, yarn, query](TFabricDesign &d, QString *) {
                        TTexYarns chosen = d.View.TexYarns;
                        chosen.SetYarn(p, yarn);
                        d.View.ChooseYarns(*query, chosen);
                        return true;
                    };
                } else if (kind == 8 || kind == 9) {
                    // The weave editor's grids change the matrices in place.
                    TWeaveData &weave = doc.Weaves().Weave;
                    if (kind == 8) {
                        const int x = pick(next.WeaveX);
                        const int y = pick(next.WeaveY);
                        // Toggles one cell, so the state always changes and is pushed.
                        next.Cells[size_t(x)][size_t(y)] = next.Cells[size_t(x)][size_t(y)] ? 0 : 1;
                        weave.SetCell(x, y, next.Cells[size_t(x)][size_t(y)]);
                    } else {
                        const int x = 2 + pick(7);
                        // The width becomes 2 to 8. Widening takes the cells the weave already
                        // holds past its old width; narrowing drops columns. An unchanged width
                        // gives an equal state, which push ignores.
                        next.Cells.resize(size_t(x), std::vector<quint8>(size_t(next.WeaveY)));
                        for (int c = next.WeaveX; c < x; ++c)
                            for (int y = 0; y < next.WeaveY; ++y)
                                next.Cells[size_t(c)][size_t(y)] = weave.Cell(c, y);
                        next.WeaveX = x;
                        weave.WeaveX = x;
                    }
                    EXPECT_TRUE(doc.CommitWeaveEdit(&why)) << why.toStdString();
                } else {
                    // Yarn editing on the picture: threads of the current yarn inserted,
                    // replaced or deleted.
                    const int op = pick(3);
                    const int position = 1 + pick(30);
                    const int count = 1 + pick(20);
                    // Position 1 to 30, count 1 to 20, yarn 0 to 3.
                    const int yarn = pick(4);
                    const QString text = op == 0 ? InsertYarns(next.Warp, position, count, yarn)
                        : op == 1                ? ReplaceYarns(next.Warp, position, count, yarn)
                                                 : DeleteYarns(next.Warp, position, count);
                    // A result that is blank, for example after deleting every thread, must be
                    // refused like the blank arrangements.
                    accepted = !text.trimmed().isEmpty();
                    next.Warp = text;
                            edit = [text](TFabricDesign &d, QString *) {
                        d.View.Tex.WarpOrder = text;
                        return true;
                    };
                }
                if (edit) {
                    // The reason must be filled exactly when Edit refuses.
                    EXPECT_EQ(doc.Edit(edit, &why), accepted) << why.toStdString();
                    EXPECT_EQ(why.isEmpty(), accepted);
                }
                if (accepted)
                    ref.push(next);
            }
            const TModel shown = modelOf(doc.Design());
            ASSERT_EQ(shown, ref.current());
            EXPECT_EQ(doc.CanUndo(), ref.Cursor > 0);
            EXPECT_EQ(doc.CanRedo(), ref.Cursor + 1 < ref.States.size());
            // Modified means different from the saved state by value, so undoing back to it counts
            // as unmodified.
            EXPECT_EQ(doc.IsModified(), !ref.Saved || *ref.Saved != ref.current());
            for (int p = 0; p < kYarnCount; ++p)
                EXPECT_EQ(doc.View().IsFancyYarn(p), ref.current().Yarns.count(p) == 1) << p;
            // Rendering is costly, so pictures are compared only on every fourth step.
            if (stepNo % 4 == 0) {
                ASSERT_EQ(render(doc.Design()), renderModel(ref.current(), base));
            }
        }
    }
}

// A design that cannot be drawn is never saved: the library row stays as it was.
TEST_F(DesignDocumentModel, UndrawableDesignIsNotSaved)
{
    TDesignDocument doc;
    doc.View().Query = &app->Q;
    ASSERT_TRUE(doc.OpenFromLibrary(app->Q, 4));
    const TBasicTex before = doc.Record();
    // An edit from outside that skipped the document (as windows once did) is caught at save.
    doc.View().Tex.WarpOrder.clear();
    EXPECT_THROW(doc.Save(app->Connection1, app->Q, before.TexName, before.LibraryId, 4), Exception);
    TBasicTex stored;
    // The stored row still has the original warp, so nothing was written.
    ASSERT_TRUE(stored.LoadFromDb(4, app->Q));
    EXPECT_EQ(stored.WarpOrder, before.WarpOrder);
}

// The weft cover is part of the design: saved with the fabric and read back.
TEST_F(DesignDocumentModel, WeftCoverIsSavedWithTheFabric)
{
    TDesignDocument doc;
    doc.View().Query = &app->Q;
    ASSERT_TRUE(doc.OpenFromLibrary(app->Q, 3));
    ASSERT_TRUE(doc.Edit([](TFabricDesign &d, QString *) {
        // 40 differs from the default of 100, so the reopened value can only come from the saved
        // row.
        d.View.WeftCover = 40;
        return true;
    }));
    doc.Save(app->Connection1, app->Q, doc.Record().TexName, doc.Record().LibraryId, 3);
    TDesignDocument reopened;
    reopened.View().Query = &app->Q;
    ASSERT_TRUE(reopened.OpenFromLibrary(app->Q, 3));
    EXPECT_EQ(reopened.View().WeftCover, 40);
}

// A copy of a fabric (another fabric saved from it, an imported file) has order data of its own:
// saving the copy's process sheet never changes the original's figures. Two fabrics that share
// one order row already are parted the first time either sheet is saved.
TEST_F(DesignDocumentModel, ACopyHasOrderDataOfItsOwn)
{
    // The first fabric with order data, in id order.
    execBound(app->Q, QStringLiteral("select texid, TechnicId from textitle where TechnicId > 0 "
                                     "order by texid"));
    ASSERT_TRUE(app->Q.next()) << "a demo fabric with order data";
    const int original = app->Q.value(0).toInt();
    const int originalOrder = app->Q.value(1).toInt();
    app->Q.finish();
    TTechnicRecord before;
    ASSERT_TRUE(before.Load(app->Q, originalOrder));

    TDesignDocument doc;
    doc.View().Query = &app->Q;
    ASSERT_TRUE(doc.OpenFromLibrary(app->Q, original));
    doc.Save(app->Connection1, app->Q, QStringLiteral("副本"), QStringLiteral("1"),
             TDesignDocument::kNewFabric);
    // The copy gets an order row of its own, filled from the original's figures.
    const int copyOrder = doc.Record().TechnicId;
    EXPECT_GT(copyOrder, 0);
    EXPECT_NE(copyOrder, originalOrder);
    TTechnicRecord copied;
    ASSERT_TRUE(copied.Load(app->Q, copyOrder));
    EXPECT_EQ(copied.CustomerNo, before.CustomerNo) << "the copy starts from the original's figures";
    copied.CustomerNo = QStringLiteral("COPY-1");
    // Saving the copy's sheet must leave the original's row untouched.
    copied.Save(app->Connection1, doc.Record().TexId);
    TTechnicRecord after;
    ASSERT_TRUE(after.Load(app->Q, originalOrder));
    EXPECT_EQ(after.CustomerNo, before.CustomerNo);

    // Two fabrics sharing one row: the one saved gets a row of its own.
    const int other = original == 1 ? 2 : 1;
    // Points the other fabric at the original's order row, so two fabrics share one row.
    execBound(app->Cmd, QStringLiteral("update textitle set TechnicId = ? where texid = ?"),
              {originalOrder, other});
    TTechnicRecord shared;
    ASSERT_TRUE(shared.Load(app->Q, originalOrder));
    shared.CustomerNo = QStringLiteral("OTHER-1");
    // Saving through the other fabric writes a new row and returns its id. The shared row keeps
    // the original's figures.
    const int parted = shared.Save(app->Connection1, other);
    EXPECT_NE(parted, originalOrder);
    ASSERT_TRUE(after.Load(app->Q, originalOrder));
    EXPECT_EQ(after.CustomerNo, before.CustomerNo);
    TBasicTex otherRow;
    ASSERT_TRUE(otherRow.LoadFromDb(other, app->Q));
    // The other fabric's record now refers to the new row.
    EXPECT_EQ(otherRow.TechnicId, parted);
}
