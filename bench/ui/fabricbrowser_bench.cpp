/*
 * Times the fabric browser from its creation to its first grabbed picture. The demo library is
 * used, with its second chapter grown to 1,000 fabrics.
 */
#include "core/app/app.h"
#include "core/demo/demoworkspace.h"
#include "ui/library/frmsavetuxing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace qarna;

namespace {

// A demo library whose second chapter holds 1,000 fabrics, each with its sample picture.
struct ThousandFabrics
{
    QTemporaryDir dir;
    std::unique_ptr<TApp> app;

    ThousandFabrics()
    {
        initWorkspace(dir.path());
        app = std::make_unique<TApp>(dir.path());
        app->DataModuleCreate();
        QSqlQuery &q = app->Q;
        // All the inserts run in one transaction rather than committing row by row.
        q.exec(QStringLiteral("begin"));
        // This adds 995 copies of the fabric with texid 2, named GEN-0000 to GEN-0994 and placed
        // in yuekuID 2. The check below expects the chapter to total 1,000.
        for (int i = 0; i < 1000 - 5; ++i)
            q.exec(QStringLiteral("insert into textitle (texname, WeaveId, jingsha, weisha, "
                                  "shaxiancolor, yuekuID, DensityX, DensityY, yangpin) select "
                                  "'GEN-%1', WeaveId, jingsha, weisha, shaxiancolor, '2', DensityX, "
                                  "DensityY, yangpin from textitle where texid = 2")
                       .arg(i, 4, 10, QChar(u'0')));
        q.exec(QStringLiteral("commit"));
    }
};

// From opening the browser on the chapter to its first screen drawn.
void BM_BrowseThousandFabricChapter(benchmark::State &state)
{
    ThousandFabrics library;
    for (auto _ : state) {
        TFrmSaveTuxing browser;
        browser.resize(800, 560);
        // Index 1 picks the second chapter before LoadChapter reads it.
        browser.ComboBox1->setCurrentIndex(1);
        browser.LoadChapter();
        browser.show();
        QImage screen = browser.grab().toImage();
        benchmark::DoNotOptimize(screen.bits());
        // Any count other than 1,000 marks the case as failed.
        if (browser.Samples->Count() != 1000)
            state.SkipWithError("the chapter does not hold 1,000 fabrics");
    }
}
BENCHMARK(BM_BrowseThousandFabricChapter)->Unit(benchmark::kMillisecond);

} // namespace
