/*
 * Exercises the weave library on each database engine: the browser's thumbnail layout, picking,
 * renaming and deleting; a browser that outlives a backup restore; the refusal to delete a weave
 * that fabrics use; the editor's save, reopen and weave-file round trip; lifting plans read from
 * sheets; and renaming in the basic-weave store. The fixture replaces the prompt and input-box
 * answerers, so each test scripts its answers and reads back what it was asked. Weaves are put
 * into a set directly with SaveLoomDraft, bypassing the editor.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/librarybackup.h"
#include "core/app/workspace.h"
#include "core/weave/loomdraft.h"
#include "support/testlibrary.h"
#include "ui/weaveeditor/frmweavestore.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/weaveeditor/frmzzshowweavee.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QDir>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

namespace {

// Every prompt's text is appended to prompts and answered with answer. The input box returns
// whatever input holds at that moment, so a test sets it just before the call that asks.
class WeaveLibrary : public EngineLibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // If the base setup failed there is no usable library, so the answerers and set list are
        // left alone.
        if (HasFatalFailure())
            return;
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return answer;
        });
        TInputBox::setAnswerer([this](const TInputBox::Request &) { return input; });
        // LoadKuSet fills KuSetIds. The tests use both set index 1 and the last index, hence at
        // least two sets.
        app->LoadKuSet();
        ASSERT_GE(app->KuSetIds.size(), 2);
    }
    void TearDown() override
    {
        TPrompts::setAnswerer({});
        TInputBox::setAnswerer({});
    }
    // Puts count weaves into library set index set; returns their ids, oldest first.
    QList<int> addWeaves(int set, int count)
    {
        QList<int> ids;
        for (int i = 0; i < count; ++i) {
            // Reed, drafting and lifting stay empty; each saved row is only a 2×2 weave with a
            // numbered caption in the chosen set.
            TWeaveData weave, reed, drafting, lifting;
            weave.WeaveX = weave.WeaveY = 2;
            weave.WeaveCaption = QStringLiteral("组织%1").arg(i);
            weave.YuekuId = app->KuSetIds[set];
            ids << SaveLoomDraft(app->Q, weave, reed, drafting, lifting, true);
        }
        return ids;
    }
    // Counts rows straight from the Weaves table, independent of what the browser shows.
    int countInSet(int set)
    {
        QSqlQuery q(app->Connection1);
        execBound(q, QStringLiteral("select count(*) from Weaves where yuekuid = ?"),
                  {app->KuSetIds[set]});
        q.next();
        return q.value(0).toInt();
    }

    // Texts of all prompts since the fixture was set up, in order.
    QStringList prompts;
    bool answer = true;
    std::optional<QString> input;
};

} // namespace

TEST_P(WeaveLibrary, ThumbnailsFiveToALineAndPickCallsBack)
{
    // The last set is emptied first, so the seven weaves added below are the only ones listed.
    const int set = app->KuSetIds.size() - 1;
    QSqlQuery q(app->Connection1);
    execBound(q, QStringLiteral("delete from Weaves where yuekuid = ?"), {app->KuSetIds[set]});
    TFrmZzShowWeaveE browser;
    browser.ComboBox1->setCurrentIndex(set);
    browser.Refresh();
    EXPECT_TRUE(browser.Thumbnails.isEmpty());

    addWeaves(set, 7);
    browser.Button2->click();
    ASSERT_EQ(browser.Thumbnails.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // Five thumbnails to a row, 150 px apart from x = 50; the second row is 150 px lower.
        // Index 6, for example, sits at (50 + 150·1, 170).
        const QPoint expected(50 + 150 * (i % 5), i < 5 ? 20 : 170);
        EXPECT_EQ(browser.Thumbnails[i]->pos(), expected) << i;
        // Each caption sits 95 px below the top of its thumbnail.
        EXPECT_EQ(browser.Captions[i]->y(), expected.y() + 95);
    }
    EXPECT_EQ(browser.Captions[0]->text(), QStringLiteral("组织6")); // newest first

    int picked = 0;
    browser.OnPick = [&](const TPickedWeave &p) { picked = p.Id; };
    browser.ThumbnailPressed(2, Qt::LeftButton);
    // A caption's "tag" property holds the id of its weave, which is what the pick reports.
    EXPECT_EQ(picked, browser.Captions[2]->property("tag").toInt());
}

TEST_P(WeaveLibrary, RenameKeepsQuotesAndDeleteAsksFirst)
{
    const int set = 1;
    const QList<int> ids = addWeaves(set, 2);
    TFrmZzShowWeaveE browser;
    browser.ComboBox1->setCurrentIndex(set);
    browser.Refresh();
    // The caption is located by its tag, because the browser lists newest first and ids[0] is the
    // oldest.
    const int index = browser.Captions.indexOf(
        *std::find_if(browser.Captions.begin(), browser.Captions.end(),
                      [&](QLabel *c) { return c->property("tag").toInt() == ids[0]; }));
    // A middle-button press selects the thumbnail that the rename and delete below act on.
    browser.ThumbnailPressed(index, Qt::MiddleButton);
    // The apostrophe checks that the caption is stored verbatim in SQL, not cut off or escaped
    // twice.
    input = QStringLiteral("O'Brien 斜纹");
    browser.RenameWeave();
    EXPECT_EQ(browser.Captions[index]->text(), *input);
    QSqlQuery q(app->Connection1);
    execBound(q, QStringLiteral("select WeaveCaption from Weaves where id = ?"), {ids[0]});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), *input);

    const int before = countInSet(set);
    // With the prompt answered no, nothing is deleted; with yes, the row and its thumbnail both
    // go.
    answer = false;
    browser.DeleteWeave();
    EXPECT_EQ(countInSet(set), before);
    answer = true;
    browser.DeleteWeave();
    EXPECT_EQ(countInSet(set), before - 1);
    EXPECT_EQ(browser.Thumbnails.size(), before - 1);
    EXPECT_EQ(prompts.last(), QStringLiteral("确定要删除组织吗？"));
}

// A browser left open while a backup is restored reads the library opened anew, not the
// connection that was closed under it.
TEST_P(WeaveLibrary, BrowserReadsTheLibraryARestoredBackupOpened)
{
    // Only a file-based library has backup files in DbPath to restore.
    if (GetParam() == TLibraryEngine::Postgres)
        GTEST_SKIP() << "a library on a server is backed up on the server";
    const int set = 1;
    TFrmZzShowWeaveE browser;
    browser.ComboBox1->setCurrentIndex(set);
    browser.Refresh();
    const qsizetype before = browser.Thumbnails.size();
    ASSERT_TRUE(app->BackupDatabase());
    const QStringList backups
        = QDir(app->DbPath).entryList({QStringLiteral("[0-9]*DB1.mdb")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(backups.isEmpty());
    // These two weaves are added after the backup, so the restore drops them and the refreshed
    // browser must list the original count again.
    addWeaves(set, 2);
    RestoreLibraryBackup(*app, backups.last());
    browser.Button2->click();
    EXPECT_EQ(browser.Thumbnails.size(), before);
    // No prompt means the browser neither failed on the closed connection nor reported an error.
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

// A weave that fabrics are woven with is never deleted: the refusal names them.
TEST_P(WeaveLibrary, DeletingAWeaveInUseIsRefusedNamingItsFabrics)
{
    QSqlQuery q(app->Connection1);
    execBound(q, QStringLiteral("select t.WeaveId, w.yuekuid from textitle t join Weaves w on w.id = t.WeaveId "
                                "where texid = 2"));
    ASSERT_TRUE(q.next());
    const int weaveId = q.value(0).toInt();
    // The set id is trimmed before it is looked up in KuSetIds, so padding in the stored value
    // cannot hide a match.
    const QString chapter = q.value(1).toString().trimmed();
    // Releases the result so the same query object can be reused below.
    q.finish();
    TFrmZzShowWeaveE browser;
    int set = App->KuSetIds.indexOf(chapter);
    // A weave whose set is not among KuSetIds is listed under the combo box's last entry.
    if (set < 0)
        set = browser.ComboBox1->count() - 1; // （不分库）
    browser.ComboBox1->setCurrentIndex(set);
    browser.Refresh();
    qsizetype index = -1;
    for (qsizetype i = 0; i < browser.Captions.size(); ++i)
        if (browser.Captions[i]->property("tag").toInt() == weaveId)
            index = i;
    ASSERT_GE(index, 0) << "weave " << weaveId << " is listed";
    browser.ThumbnailPressed(int(index), Qt::MiddleButton);
    prompts.clear();
    // The prompt would be answered yes, yet the weave must survive: the refusal is the only prompt
    // and names the fabric.
    answer = true;
    browser.DeleteWeave();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("不能删除"))) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("SX-2102"))) << prompts[0].toStdString();
    execBound(q, QStringLiteral("select count(*) from Weaves where id = ?"), {weaveId});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_P(WeaveLibrary, EditorSavesWithPreviewAndOpensAgain)
{
    TFrmZZMain editor;
    editor.resize(1000, 800);
    editor.show();
    editor.NewWeave();
    editor.Weave().WeaveX = 3;
    editor.Weave().WeaveY = 3;
    // A 3×3 diagonal twill, with one mark in each column and each row.
    for (int i = 0; i < 3; ++i)
        editor.Weave().Cells[i][i] = 1;
    // Drafting 1,2,3 threads end i onto shaft i, which the check of ChuanZong.Cells[1][1] after
    // reopening relies on.
    editor.ApplyDigitalDrafting(QStringLiteral("1,2,3"), QString());
    input = QStringLiteral("三枚斜纹");
    // true asks for a name; the input box answers with the caption set just before.
    ASSERT_TRUE(editor.SaveWeave(true));
    const int id = editor.Weave().Id;
    ASSERT_GT(id, 0);
    QSqlQuery q(app->Connection1);
    execBound(q, QStringLiteral("select ShowFilePath from Weaves where id = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(
        QFile::exists(app->AppPath + QStringLiteral("WeaveImage/") + q.value(0).toString()));

    editor.NewWeave();
    editor.OpenWeaveById(id);
    EXPECT_EQ(editor.Weave().WeaveX, 3);
    EXPECT_EQ(editor.Weave().Cells[2][2], 1);
    EXPECT_EQ(editor.ChuanZong().Cells[1][1], 1);
    // The title carries the [*] placeholder, but a freshly opened weave is not marked modified.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("三枚斜纹 - Qarna织物设计系统[*]"));
    EXPECT_FALSE(editor.isWindowModified());

    // Saving over the row replaces its preview; no picture is left behind.
    const QDir previews(app->AppPath + QStringLiteral("WeaveImage"));
    // Saving over the same row must replace its preview, not add a second picture beside it.
    const qsizetype pictures = previews.entryList({QStringLiteral("*.bmp")}, QDir::Files).size();
    editor.Weave().Cells[0][1] = 1;
    ASSERT_TRUE(editor.SaveWeave(false));
    EXPECT_EQ(previews.entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), pictures);
    execBound(q, QStringLiteral("select ShowFilePath from Weaves where id = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(previews.exists(q.value(0).toString()));
    q.finish();

    // Weave files round-trip; an unreadable one is refused with a message.
    const QString file = ws.file(QStringLiteral("twill.wea"));
    // Saving and reopening a .wea file brings back the size and the cells.
    ASSERT_TRUE(editor.SaveWeaveFile(file));
    editor.NewWeave();
    ASSERT_TRUE(editor.OpenWeaveFile(file));
    EXPECT_EQ(editor.Weave().WeaveX, 3);
    EXPECT_EQ(editor.Weave().Cells[1][1], 1);
    writeBytes(ws.file(QStringLiteral("bad.wea")), "not a weave");
    EXPECT_FALSE(editor.OpenWeaveFile(ws.file(QStringLiteral("bad.wea"))));
    EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("无法读取组织文件：")));
}

TEST_P(WeaveLibrary, LiftingPlanFromASheet)
{
    TFrmZZMain editor;
    // The first line has four fields. "1" and "x" mark, "0" and the empty field do not, so row 0
    // is 1,0,?,1. The line "0,1" marks pick 1 at shaft 1, and the blank lines add no picks, which
    // gives 4 shafts × 2 picks.
    writeBytes(ws.file(QStringLiteral("plan.csv")), "1,0,,x\r\n0,1\n\n");
    ASSERT_TRUE(editor.ReadLiftingFile(ws.file(QStringLiteral("plan.csv"))));
    EXPECT_EQ(editor.WenBan().WeaveX, 4);
    EXPECT_EQ(editor.WenBan().WeaveY, 2);
    // Reading the plan also sets the weave's own pick count to match.
    EXPECT_EQ(editor.Weave().WeaveY, 2);
    EXPECT_EQ(editor.WenBan().Cells[0][0], 1);
    EXPECT_EQ(editor.WenBan().Cells[1][0], 0);
    EXPECT_EQ(editor.WenBan().Cells[3][0], 1);
    EXPECT_EQ(editor.WenBan().Cells[1][1], 1);

    // A first row naming the columns is not pick 1.
    writeBytes(ws.file(QStringLiteral("named.csv")), "综1,综2,综3\n0,1,1\n1,0,0\n");
    ASSERT_TRUE(editor.ReadLiftingFile(ws.file(QStringLiteral("named.csv"))));
    EXPECT_EQ(editor.WenBan().WeaveY, 2);
    EXPECT_EQ(editor.WenBan().WeaveX, 3);
    EXPECT_EQ(editor.WenBan().Cells[0][0], 0);
    EXPECT_EQ(editor.WenBan().Cells[0][1], 1);

    struct Case
    {
        const char *file;
        QByteArray bytes;
    } bad[] = {{"broken.xls", "this is no spreadsheet"},
               {"wide.csv", QByteArray("0,").repeated(30) + "1\n"}};
    for (const Case &c : bad) {
        prompts.clear();
        writeBytes(ws.file(QString::fromLatin1(c.file)), c.bytes);
        EXPECT_FALSE(editor.ReadLiftingFile(ws.file(QString::fromLatin1(c.file)))) << c.file;
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("读取Excel纹板出错："))) << c.file;
    }
    // Still the 3 shafts from named.csv: neither refused file touched the plan.
    EXPECT_EQ(editor.WenBan().WeaveX, 3) << "a refused sheet changes nothing";

    // The .xls reader runs in a process of its own and hands back the cells: what it hands back
    // is the plan. One that crashes (as a malformed file can make libfreexl do), even after
    // writing cells, or that hands back nonsense, is a file that cannot be read, and the editor
    // goes on as it was.
    const auto reader = [&](const char *name, const QByteArray &script) {
        const QString path = ws.file(QString::fromLatin1(name));
        writeBytes(path, "#!/bin/sh\n" + script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    // The reader prints the cells as a JSON array of rows of strings; here that is a 2×2 plan.
    const QByteArray cells = R"(echo '[["1","0"],["0","1"]]')" "\n";
    const struct
    {
        QString reader;
        bool read;
    } readers[] = {{reader("good.sh", cells), true},
                   {reader("crashing.sh", cells + "kill -SEGV $$\n"), false},
                   {reader("babbling.sh", "echo '{not json'\n"), false}};
    writeBytes(ws.file(QStringLiteral("plan.xls")), QByteArray(600, '\xd0'));
    for (const auto &r : readers) {
        // QARNA_SHEET_READER makes the editor run the given program. It is unset right after each
        // read so later reads use the normal reader.
        qputenv("QARNA_SHEET_READER", r.reader.toLocal8Bit());
        prompts.clear();
        EXPECT_EQ(editor.ReadLiftingFile(ws.file(QStringLiteral("plan.xls"))), r.read) << r.reader.toStdString();
        qunsetenv("QARNA_SHEET_READER");
        // The good reader's plan, kept through the refusals after it.
        EXPECT_EQ(editor.WenBan().WeaveX, 2) << r.reader.toStdString();
        EXPECT_EQ(editor.WenBan().Cells[0][0], 1);
        EXPECT_EQ(editor.WenBan().Cells[1][0], 0);
        if (!r.read) {
            ASSERT_EQ(prompts.size(), 1);
            EXPECT_TRUE(prompts[0].contains(QStringLiteral("无法读取Excel文件"))) << prompts[0].toStdString();
        }
    }
}

TEST_P(WeaveLibrary, BaseWeaveStoreRenamesTheSelectedBasicWeave)
{
    TfrmWeaveStore store;
    // The store opens with its list already loaded; Save stays disabled until Edit is clicked.
    ASSERT_NE(store.qCity, nullptr);
    ASSERT_GT(store.qCity->Model.rowCount(), 1);
    EXPECT_FALSE(store.btnSave->isEnabled());
    store.SelectRow(1);
    const int id = store.teCode->text().toInt();
    store.btnEdit->click();
    EXPECT_TRUE(store.btnSave->isEnabled());
    // A trailing apostrophe checks that the name reaches the table unchanged.
    store.teName->setText(QStringLiteral("新名字'"));
    store.btnSave->click();
    EXPECT_FALSE(store.btnSave->isEnabled());
    QSqlQuery q(app->Connection1);
    execBound(q, QStringLiteral("select WeaveCaption, WeaveKind from WeaveData where WeaveId = ?"),
              {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("新名字'"));
    // The kind column of the renamed basic weave reads 1 after the save.
    EXPECT_EQ(q.value(1).toInt(), 1);
    // After the save the form still shows the same weave id.
    EXPECT_EQ(store.teCode->text().toInt(), id);
}

// Instantiates every WeaveLibrary test once per library engine.
QARNA_ON_BOTH_ENGINES(WeaveLibrary);
