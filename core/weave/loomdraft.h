#pragma once

#include "core/app/database.h"
#include "core/app/reporter.h"
#include "core/weave/weavedata.h"

#include <QSqlQuery>
#include <QList>
#include <QString>
#include <QStringList>

namespace qarna {

// The loom draft of a weave: drafting (columns = ends, rows = shafts), lifting plan
// (columns = shafts, rows = picks) and reed plan (columns = ends, 2 rows). Tie-up is direct:
// lifting column s drives shaft s. Shaft numbers in texts are 1-based.
//
// Limits kept by every function here: shaft numbers lie in 1..128, ends and dents within the
// 512 columns of a matrix. An item of an entry text that breaks them is skipped; a call whose
// arguments break them does nothing (each function says which).

// The two texts of a Weaves row that the loaders interpret themselves.
struct TWeavesRowTexts
{
    QString Weave; // WeaveString: a text code or "MAKE"
    QString WenBan; // WenBanString: empty when no lifting plan is stored
};

// Reads the fields of one Weaves row into the four matrices (sizes, captions, the drafting and
// reed texts, the digital entry texts) without decoding any cells. False when the id is not
// stored. A stored size beyond the capacity throws Exception and changes nothing.
bool ReadWeavesRow(QSqlQuery &query, int id, TWeaveData &weave, TWeaveData &reed,
                   TWeaveData &drafting, TWeaveData &lifting, TWeavesRowTexts &texts);

// Loads a weave with its loom draft. "MAKE" in WeaveString computes the weave from drafting and
// lifting plan; a missing lifting plan is derived from weave and drafting.
bool LoadLoomDraft(int id, QSqlQuery &query, TWeaveData &weave, TWeaveData &reed,
                   TWeaveData &drafting, TWeaveData &lifting);

// The matrix part of loading a weave into a grid: only the weave, no draft. Errors are logged
// under "FrmZZWeaveFunction" and raised again.
bool LoadZuzhiFromDb(int id, QSqlQuery &query, TWeaveData &weave);

// Writes a weave with its loom draft to Weaves so that LoadLoomDraft reads it back unchanged.
// With asNew, or when weave.Id is 0 or less, a new row is inserted and weave.Id takes its id;
// otherwise row weave.Id is rewritten (and inserted under that id if it no longer exists).
// createdate is set on insert only. Returns the row id; throws Exception when the write fails,
// and (with Checked) TChangedElsewhere, writing nothing, when the row was saved elsewhere since
// weave.ChangeCount was read.
int SaveLoomDraft(QSqlQuery &query, TWeaveData &weave, const TWeaveData &reed,
                  const TWeaveData &drafting, const TWeaveData &lifting, bool asNew,
                  const QString &showFilePath = {}, TSaveMode mode = TSaveMode::Checked);

void MakeChuanZong(const TWeaveData &weave, const TWeaveData &lifting, TWeaveData &drafting);
void MakeWenban(const TWeaveData &weave, TWeaveData &lifting, const TWeaveData &drafting);
void MakeZuzhi(TWeaveData &weave, const TWeaveData &lifting, const TWeaveData &drafting);

// The highest shaft (1-based) an end of the drafting is threaded on; 0 when none is.
int UsedShafts(const TWeaveData &drafting);
// Takes a lifting plan read from outside (plan: WeaveX shafts, WeaveY picks) into the loom
// draft: the drafting keeps its ends, loses every mark on a shaft beyond the plan's and takes
// the plan's shaft count; the weave takes the plan's picks and is made from drafting x plan.
void ApplyLiftingPlan(const TWeaveData &plan, TWeaveData &weave, TWeaveData &drafting,
                      TWeaveData &lifting);

// Threading styles; they add marks, the caller clears first.
void ShunChuan(TWeaveData &drafting);
void FeiChuan(TWeaveData &drafting);
void ShanXingChuan(TWeaveData &drafting);

// Automatic drafting: plain ends on the first groundShafts shafts, every other end pattern on
// a shaft of its own. Empty when the weave has no columns, when groundShafts is below 1, or
// when the drafting would need a shaft above 128.
QString AutoChuanZong(const TWeaveData &weave, int groundShafts);

// Digital entries. Exceptions of the expression evaluator (an expansion beyond its limit, a
// group opening the text) reach the caller.
void NumChuanZong(const QString &text, TWeaveData &drafting, TWeaveData &lifting,
                  const TReporter &reporter = {});
// Real reeds carry one to nine ends in a dent; every reed that enters is held to that.
constexpr int kMaxEndsPerDent = 9;
// The ends of each dent of a reed plan, from its first end: neighbouring ends in the same row
// share a dent; an end without a mark is in none.
QList<int> DentSizes(const TWeaveData &reed);
// The most ends in one dent of a reed plan (neighbouring ends in the same row).
int LargestDent(const TWeaveData &reed);
// Throws Exception "每筘穿入数不能超过 9" when a dent of reed holds more ends.
void CheckDents(const TWeaveData &reed);

// Digital lifting plan: line k (from 0) lists the shafts raised on pick k, 1-based, separated
// by commas; a blank line leaves its pick as it was. The whole text is checked first: a line
// beyond maxPicks, or an item that is not a shaft of 1..maxShafts, throws Exception naming its
// line, and the lifting plan stays as it was.
void NumWenBan(const QString &text, TWeaveData &lifting, int maxShafts, int maxPicks);

// Both throw Exception for a dent of more than kMaxEndsPerDent ends, reed unchanged.
void UniformChuanKou(const QString &text, TWeaveData &reed);
void NumChuanKou(const QString &text, TWeaveData &reed);
// Items "k=n": n dents of k ends each.
QStringList SplitReedItems(const QString &text);
// A number list in bracket notation, expanded; a trailing separator gives a final empty item.
QStringList ExpandList(const QString &text, const QString &separator,
                       const TReporter &reporter = {});

} // namespace qarna
