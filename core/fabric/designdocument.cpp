/*
 * Owns one fabric design and its undo history. Every change goes through step: the design is
 * checked to draw, captured into a TDesignState and compared with the step shown. It is then
 * appended to the TCareTaker, merged into the last step, or dropped. A refused change restores the
 * step shown, and OnRestore calls apply to put it back into the view. capture and apply convert
 * between the view and a state, m_saved is the state IsModified compares against, and m_revision
 * rises with each change of what is shown.
 */
#include "core/fabric/designdocument.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/listtexts.h"
#include "core/fabric/technic.h"

#include <QSqlQuery>

#include <tuple>

namespace qarna {

namespace {

// Compares the weave identity, size, caption and cells; other TWeaveData fields, such as
// ChangeCount, are not compared.
bool sameMatrix(const TWeaveData &a, const TWeaveData &b)
{
    return a.Id == b.Id && a.WeaveX == b.WeaveX && a.WeaveY == b.WeaveY
        && a.WeaveCaption == b.WeaveCaption && a.Cells == b.Cells;
}

bool sameWeaves(const TWeaveDatas &a, const TWeaveDatas &b)
{
    return sameMatrix(a.Weave, b.Weave) && sameMatrix(a.WenBan, b.WenBan)
        && sameMatrix(a.ChuanZong, b.ChuanZong) && sameMatrix(a.ChuanKou, b.ChuanKou);
}

// The record's design fields: its library identity and the thread counts drawing derives are
// left out.
auto designFields(const TBasicTex &t)
{
    return std::tie(t.WeaveId, t.WeaveIdEx, t.WarpOrder, t.WeftOrder, t.DensityX, t.DensityY,
                    t.FaceWarpOrder, t.BackWarpOrder, t.FaceWeftOrder, t.BackWeftOrder,
                    t.FaceRatio, t.BackRatio, t.LayerKind);
}

// The yarn lists as a view shows them: two texts that differ only in how they are written (a
// sixteenth entry, an empty list for the defaults) show the same yarns.
auto shownLists(const TBasicTex &t)
{
    // Both records start from the same defaults (DefaultColors, width 1, letters from A) before
    // their texts are read, so positions neither text sets compare equal.
    TYarnColorTexts colors;
    TYarnWidths widths;
    TYarnNames names;
    for (int i = 0; i < kYarnCount; ++i) {
        colors[size_t(i)] = QString::number(TAbsFabricShow::DefaultColors()[size_t(i)]);
        widths[size_t(i)] = 1;
        names[size_t(i)] = QString(QChar(u'A' + i));
    }
    readColorList(t.YarnColors, colors);
    readWidthList(t.YarnWidths, widths);
    readNameList(t.YarnNames, names);
    return std::make_tuple(colors, widths, names);
}

bool sameFancy(const std::optional<TFancyYarnImages> &a, const std::optional<TFancyYarnImages> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two absent yarns count as equal; two present ones compare thickness and the warp and weft
    // pictures.
    return !a || (a->Thickness == b->Thickness && a->Warp == b->Warp && a->Weft == b->Weft);
}

bool sameDocumentYarns(const std::vector<TFabricFileYarn> &a, const std::vector<TFabricFileYarn> &b)
{
    if (a.size() != b.size())
        return false;
    // Order matters: the same yarns listed in another order count as different.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Position != b[i].Position || a[i].Yarn.YarnName != b[i].Yarn.YarnName
            || !sameMatrix(a[i].Image, b[i].Image))
            return false;
    return true;
}

} // namespace

void TDesignState::Assign(const TPersistent &source)
{
    *this = dynamic_cast<const TDesignState &>(source);
}

bool TDesignState::SameDesign(const TDesignState &o) const
{
    // TexId, TexName, LibraryId, TechnicId, ChangeCount and the thread counts are not compared, so
    // a change of library identity alone does not make the design differ.
    if (designFields(Tex) != designFields(o.Tex) || shownLists(Tex) != shownLists(o.Tex)
        || WeftCover != o.WeftCover
        || TexYarns.Entries != o.TexYarns.Entries || !sameWeaves(Weaves, o.Weaves)
        || !sameDocumentYarns(DocumentYarns, o.DocumentYarns))
        return false;
    // FancyYarns is a fixed array of kYarnCount on both sides, so indexing the other side by p
    // stays in range.
    for (size_t p = 0; p < FancyYarns.size(); ++p)
        if (!sameFancy(FancyYarns[p], o.FancyYarns[p]))
            return false;
    return true;
}

QString ArrangementProblem(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Tx(QStringLiteral("排列是空的"));
    // The expansion skips what it cannot read; a letter that names no yarn is a typing error
    // the user must see, not a thread that silently goes missing.
    for (QChar c : text)
        if (c.isLetter() && !(c.toUpper() >= u'A' && c.toUpper().unicode() < u'A' + kYarnCount))
            return Tx(QStringLiteral("纱线排列中有无效的纱线: %1")).arg(c);
    // An exception from the calculator becomes the returned problem rather than propagating.
    // Errors are read back through HadError instead of being shown.
    try {
        TFabricCalculator calculator;
        calculator.ShowErrors = false;
        calculator.SetExpression(text);
        const QString letters = calculator.Expand().toUpper();
        if (calculator.HadError)
            return Tx(QStringLiteral("排列顺序有错请检查！"));
        if (letters.isEmpty())
            return Tx(QStringLiteral("排列中没有纱线"));
        // A repeat longer than kMaxThreads is refused, and the message gives both counts.
        if (letters.size() > TAbsFabricShow::kMaxThreads)
            return Tx(QStringLiteral("纱线排列太长：%1根，最多%2根。"))
                .arg(letters.size())
                .arg(TAbsFabricShow::kMaxThreads);
        for (QChar c : letters)
            if (c < u'A' || c.unicode() >= u'A' + kYarnCount)
                return Tx(QStringLiteral("纱线排列中有无效的纱线: %1")).arg(c);
    } catch (const std::exception &e) {
        return exceptionMessage(e);
    }
    // An empty string means the arrangement can be drawn.
    return {};
}

// The history's subject is m_subject, and each snapshot is a fresh TDesignState. A restore copies
// a snapshot into m_subject, and OnRestore then pushes it into the view.
TDesignDocument::TDesignDocument(int capacity)
    : m_history(&m_subject, [] { return std::make_unique<TDesignState>(); })
{
    // A capacity below 1 is raised to 1, so the history always holds the step shown.
    m_history.Capacity = std::max(1, capacity);
    m_history.OnRestore = [this] { apply(m_subject); };
    ResetHistory();
}

bool TDesignDocument::OpenFromLibrary(QSqlQuery &query, int texId)
{
    // When the load fails, the history and revision are left as they were.
    if (!m_design.LoadFromLibrary(query, texId))
        return false;
    ResetHistory();
    return true;
}

void TDesignDocument::OpenDocument(const TFabricDocument &document)
{
    m_design.LoadDocument(document);
    ResetHistory();
}

void TDesignDocument::ResetHistory()
{
    // The history is cleared before the first snapshot is taken, and m_saved copies m_subject
    // after it. The bottom step and the saved state are therefore the same design, and IsModified
    // starts false.
    ++m_revision;
    m_mergeKey.clear();
    m_unsaved = false;
    m_history.Clear();
    m_subject = capture();
    m_history.CreateMemenot();
    m_saved = m_subject;
}

TDesignState TDesignDocument::capture()
{
    TDesignState state;
    TScChangeFabricShow &view = m_design.View;
    state.Tex = view.Tex;
    // The lists as shown: a record may leave positions out, and a restored step must not take
    // them from whatever the view showed last.
    state.Tex.YarnColors = view.GetYarnColors();
    state.Tex.YarnWidths = view.GetYarnWidths();
    state.Tex.YarnNames = view.GetYarnNames();
    state.Weaves = m_design.Weaves;
    state.TexYarns = view.TexYarns;
    for (int p = 0; p < kYarnCount; ++p)
        state.FancyYarns[size_t(p)] = view.FancyYarn(p);
    state.DocumentYarns = m_design.DocumentYarns();
    state.WeftCover = view.WeftCover;
    return state;
}

void TDesignDocument::apply(const TDesignState &state)
{
    ++m_revision;
    TScChangeFabricShow &view = m_design.View;
    // Which library row the design is saved as is not part of a step.
    TBasicTex tex = state.Tex;
    // These five fields come from the view, not the state, so undoing past a save keeps the row
    // the design is now stored as.
    tex.TexId = view.Tex.TexId;
    tex.TexName = view.Tex.TexName;
    tex.LibraryId = view.Tex.LibraryId;
    tex.ChangeCount = view.Tex.ChangeCount;
    tex.TechnicId = view.Tex.TechnicId;
    view.Tex = tex;
    m_design.Weaves = state.Weaves;
    view.TexYarns = state.TexYarns;
    // The yarn list takes the same TexId as the record.
    view.TexYarns.TexId = tex.TexId;
    // Fancy yarns are cleared first, so a position the state has no pictures for does not keep
    // those of the step before.
    view.ClearFancyYarns();
    for (int p = 0; p < kYarnCount; ++p)
        if (const auto &images = state.FancyYarns[size_t(p)])
            view.SetFancyYarn(p, *images);
    m_design.SetDocumentYarns(state.DocumentYarns);
    view.WeftCover = state.WeftCover;
    // The thread counts follow the arrangements restored, not whatever the step once held.
    if (view.InitParameter()) {
        view.Tex.WarpCount = view.WarpCount;
        view.Tex.WeftCount = view.WeftCount;
    }
}

const TDesignState &TDesignDocument::current() const
{
    // at() throws when Current lies outside Snapshots.
    return static_cast<const TDesignState &>(*m_history.Snapshots.at(size_t(m_history.Current)));
}

QString TDesignDocument::DrawProblem()
{
    const TBasicTex &t = m_design.View.Tex;
    // LayerKind 1 or 2 checks the face and back arrangements; any other value checks WarpOrder and
    // WeftOrder only.
    const bool layered = t.LayerKind == 1 || t.LayerKind == 2;
    const std::pair<QString, QString> arrangements[] = {
        {layered ? QStringLiteral("表层经纱排列") : QStringLiteral("经纱排列"),
         layered ? t.FaceWarpOrder : t.WarpOrder},
        {layered ? QStringLiteral("表层纬纱排列") : QStringLiteral("纬纱排列"),
         layered ? t.FaceWeftOrder : t.WeftOrder},
        {QStringLiteral("里层经纱排列"), layered ? t.BackWarpOrder : QString()},
        {QStringLiteral("里层纬纱排列"), layered ? t.BackWeftOrder : QString()},
    };
    // Arrangements are checked in order and the first problem is returned; a single-layer fabric
    // stops after the first two entries.
    for (size_t i = 0; i < std::size(arrangements); ++i) {
        if (i >= 2 && !layered)
            break;
        const QString problem = ArrangementProblem(arrangements[i].second);
        if (!problem.isEmpty())
            return Tx(QStringLiteral("%1有错，无法模拟织物：%2"))
                .arg(Tx(arrangements[i].first), problem);
    }
    const TWeaveData &weave = m_design.Weaves.Weave;
    if (weave.WeaveX < 1 || weave.WeaveY < 1)
        return Tx(QStringLiteral("组织为空,无法模拟织物"));
    // The drawing itself has the last word; what it would say goes into the answer instead of
    // a message box.
    TScChangeFabricShow &view = m_design.View;
    QStringList said;
    // The reporter and SingleRepeat are swapped out for a trial drawing. They are put back after
    // it even when it throws, since the catch does not rethrow.
    const TReporter reporter = view.Reporter;
    view.Reporter = [&said](const QString &text) { said.append(text); };
    const bool single = view.SingleRepeat;
    QString problem;
    try {
        QImage picture;
        view.SingleRepeat = true;
        // One repeat drawn into a 1x1 size shows whether drawing succeeds. The first message the
        // view reported is the answer, or a general message when it reported nothing.
        if (!view.InitParameter() || !view.GetFabricImg(picture, QSize(1, 1), 0)
            || picture.isNull())
            problem = said.value(0, Tx(QStringLiteral("纱线排列有错，织物没有重新模拟。")));
    } catch (const std::exception &e) {
        problem = exceptionMessage(e);
    }
    view.SingleRepeat = single;
    view.Reporter = reporter;
    return problem;
}

bool TDesignDocument::step(QString *why, const QString &refusal, const QString &mergeKey)
{
    // A refusal from the edit skips the drawing check. Either problem restores the step shown,
    // which undoes whatever the edit had already changed in the view.
    QString problem = refusal;
    if (problem.isEmpty())
        problem = DrawProblem();
    if (!problem.isEmpty()) {
        m_history.RestoreMemenot(m_history.Current);
        if (why)
            *why = problem;
        return false;
    }
    TDesignState state = capture();
    // An edit that ends where the step shown already is makes no step and changes neither the
    // revision nor the merge key.
    if (state.SameDesign(current()))
        return true;
    ++m_revision;
    // Merging needs the same non-empty key as the last step, a step above the bottom and no redo
    // branch. Example: a slider dragged with one key appends a step on its first change, and each
    // later change overwrites that step.
    const bool merge = !mergeKey.isEmpty() && mergeKey == m_mergeKey && m_history.Current > 0
        && !CanRedo();
    // The key is stored even when no merge happens, so the next edit with that key merges into
    // this step.
    m_mergeKey = mergeKey;
    if (merge) {
        static_cast<TDesignState &>(*m_history.Snapshots.at(size_t(m_history.Current)))
            = std::move(state);
        return true;
    }
    m_subject = std::move(state);
    // CreateMemenot copies m_subject, first dropping any undone steps above Current.
    m_history.CreateMemenot();
    return true;
}

bool TDesignDocument::Edit(const TEdit &edit, QString *why, const QString &mergeKey)
{
    QString refusal;
    bool accepted = false;
    try {
        accepted = edit(m_design, &refusal);
    } catch (const std::exception &e) {
        refusal = exceptionMessage(e);
    }
    // A false result without a reason still refuses the step, with a stock message.
    if (!accepted && refusal.isEmpty())
        refusal = Tx(QStringLiteral("设计没有改变。"));
    return step(why, accepted ? QString() : refusal, mergeKey);
}

bool TDesignDocument::CommitWeaveEdit(QString *why)
{
    // The weave matrices were already changed in place, so a drawing problem puts them back by
    // restoring the step shown.
    return step(why, QString());
}

bool TDesignDocument::CanUndo() const
{
    return m_history.Current > 0;
}

bool TDesignDocument::CanRedo() const
{
    return m_history.Current + 1 < int(m_history.Snapshots.size());
}

bool TDesignDocument::Undo()
{
    if (!CanUndo())
        return false;
    // Undo and redo end any merge, so the next edit starts its own step.
    m_mergeKey.clear();
    m_history.Undo();
    return true;
}

bool TDesignDocument::Redo()
{
    if (!CanRedo())
        return false;
    m_mergeKey.clear();
    m_history.Redo();
    return true;
}

bool TDesignDocument::IsModified() const
{
    // m_unsaved keeps the document modified even when the step shown equals the saved state.
    return m_unsaved || !current().SameDesign(m_saved);
}

void TDesignDocument::Save(QSqlDatabase &db, QSqlQuery &query, const QString &name,
                           const QString &libraryId, int texId, TSaveMode mode)
{
    // Both checks run before the transaction, so a design that cannot be drawn writes nothing.
    const QString problem = DrawProblem();
    if (!problem.isEmpty())
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("布样无法模拟，没有保存，库中的布样保持不变：%1")).arg(problem));
    const QByteArray sample = m_design.SamplePicture();
    if (sample.isEmpty())
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("布样无法模拟(组织或纱线排列为空),没有保存。")));
    // Work on copies: a failed save leaves the design exactly as it was.
    TScChangeFabricShow &view = m_design.View;
    TBasicTex tex = view.Tex;
    TTexYarns yarns = view.TexYarns;
    TWeaveDatas weaves = m_design.Weaves;
    tex.TexName = name;
    tex.LibraryId = libraryId;
    tex.WeftCover = view.WeftCover;
    // Saving under another row id clears TechnicId on the copy; saving over the same row keeps it.
    if (texId != tex.TexId) {
        tex.TexId = texId;
        // Another row keeps its own order data; a new one gets its own when its process sheet
        // is saved, never the original's.
        tex.TechnicId = 0;
    }
    inTransaction(db, [&] {
        // A new fabric made from one with order data starts from a copy of that data.
        if (texId == kNewFabric && view.Tex.TechnicId > 0) {
            TTechnicRecord order;
            if (order.Load(query, view.Tex.TechnicId)) {
                order.Id = 0;
                tex.TechnicId = order.Save(db, 0);
            }
        }
        // The fabric is stored with the weave the design shows, never an older library row.
        StoreShownWeave(query, weaves, tex);
        // Only a design with document yarns stores them, and the stored yarn list replaces the one
        // the record is saved with.
        if (!m_design.DocumentYarns().empty())
            yarns = m_design.StoreDocumentYarns(query);
        SaveFabric(db, tex, yarns, sample, mode);
    });
    // These lines run only when inTransaction returns normally, so the view and history change
    // only after everything was written.
    m_design.Weaves.Weave.Id = weaves.Weave.Id;
    m_design.Weaves.Weave.ChangeCount = weaves.Weave.ChangeCount;
    view.Tex = tex;
    m_design.AdoptLibraryYarns(yarns);
    MarkSaved();
}

void TDesignDocument::ReloadYarnPictures(QSqlQuery &query, int yarnId)
{
    TYarnImageSource *source = m_design.View.YarnImages;
    const std::optional<TFancyYarnImages> images
        = source ? source->LoadYarnImages(query, yarnId) : std::nullopt;
    // A yarn that lacks either picture leaves every step unchanged.
    if (!images || images->Warp.isNull() || images->Weft.isNull())
        return;
    const auto update = [&](TDesignState &state) {
        for (int p = 0; p < kYarnCount; ++p)
            if (state.TexYarns.YarnAt(p) == yarnId)
                state.FancyYarns[size_t(p)] = images;
    };
    // Every snapshot and the saved state take the new pictures, so the change makes no step and
    // does not count as modified. apply then redraws the step shown and raises the revision.
    for (const std::unique_ptr<TPersistent> &snapshot : m_history.Snapshots)
        update(static_cast<TDesignState &>(*snapshot));
    update(m_saved);
    apply(current());
}

void TDesignDocument::UpdateCurrentStep()
{
    // The step shown is overwritten in place while m_saved is not, so IsModified may turn true.
    static_cast<TDesignState &>(*m_history.Snapshots.at(size_t(m_history.Current))) = capture();
}

void TDesignDocument::MarkSaved()
{
    // A save may point the design at new library rows (its weave, its fancy yarns); the step
    // shown takes them, so that it counts as saved, and no later edit merges into it.
    m_mergeKey.clear();
    m_unsaved = false;
    // Captured after the save, so m_saved holds the new row ids.
    m_saved = capture();
    static_cast<TDesignState &>(*m_history.Snapshots.at(size_t(m_history.Current))) = m_saved;
}

} // namespace qarna
