/*
 * Drives the command-line tool through runCli and checks the exit code and output of the weave
 * expression commands, plus a WIF export and import round trip on a demo workspace. Each
 * expression case gives the exact expected standard output but only a fragment that standard error
 * must contain. In these cases, exit code 0 is success, 1 is refused input and 2 is a usage error.
 */
#include "cli/clitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qarna::test;

TEST(CliWeave, ExpressionCommands)
{
    // One invocation: its arguments, the expected exit code, the exact stdout, and a piece of text
    // that stderr must contain.
    struct Case
    {
        QStringList args;
        int exitCode;
        const char16_t *out;
        const char16_t *err;
    };
    // Trace of the first case: 2(1B) gives BB, so 1A2(1B) gives ABB, twice gives ABBABB, and 3C
    // adds CCC. The unbalanced "2(1A" still prints the A it expanded before failing with exit 1.
    // Compress folds three repeats of "1,2," into "3(1,2),", and with style 0 four 1s become
    // "2(1,1),". A bad --style or a missing expression is a usage error.
    const Case cases[] = {
        {{QStringLiteral("expand"), QStringLiteral("2(1A2(1B))3C")}, 0, u"ABBABBCCC\n", u""},
        {{QStringLiteral("expand"), QStringLiteral("2(1A")}, 1, u"A\n", u"排列顺序有错请检查！"},
        {{QStringLiteral("expand"), QStringLiteral("9999999A")}, 1, u"", u"1000000"},
        {{QStringLiteral("expand"), QStringLiteral("--list"), QStringLiteral("2(1,2),5")},
         0,
         u"1,2,1,2,5,\n",
         u""},
        {{QStringLiteral("compress"), QStringLiteral("1,2,1,2,1,2,5,")}, 0, u"3(1,2),5,\n", u""},
        {{QStringLiteral("compress"), QStringLiteral("--style"), QStringLiteral("0"),
          QStringLiteral("1,1,1,1,")},
         0,
         u"2(1,1),\n",
         u""},
        {{QStringLiteral("rle"), QStringLiteral("AAABCC")}, 0, u"3A1B2C\n", u""},
        {{QStringLiteral("expand")}, 2, u"", u"用法"},
        {{QStringLiteral("compress"), QStringLiteral("--style"), QStringLiteral("x"),
          QStringLiteral("1,")},
         2,
         u"",
         u"用法"},
    };
    for (const Case &c : cases) {
        const CliResult r = runCli(c.args);
        // The joined arguments label each failure, so the failing case can be found in the output.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.out, QString::fromUtf16(c.out)) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.err))) << r.err.toStdString();
    }
}

TEST(CliWeave, WifExportImportRoundTripOfADemoWeave)
{
    TempWorkspace ws;
    const QString dir = ws.file(QStringLiteral("w"));
    // Export needs a library, and init-workspace creates one in which weave 279 exists, since
    // exporting it must succeed.
    ASSERT_EQ(runCli({QStringLiteral("init-workspace"), dir}).exitCode, 0);
    const QString first = ws.file(QStringLiteral("a.wea"));
    const QString second = ws.file(QStringLiteral("b.wea"));
    const CliResult exported = runCli(
        {QStringLiteral("wif"), QStringLiteral("export"), QStringLiteral("--workspace"), dir,
         QStringLiteral("--weave"), QStringLiteral("279"), QStringLiteral("-o"), first});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const CliResult imported = runCli({QStringLiteral("wif"), QStringLiteral("import"),
                                       QStringLiteral("--workspace"), dir, first});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Import prints the new weave id. Because it must exceed 279, the import adds a record instead
    // of reusing the exported one.
    const int id = imported.out.trimmed().toInt();
    EXPECT_GT(id, 279);
    ASSERT_EQ(
        runCli({QStringLiteral("wif"), QStringLiteral("export"), QStringLiteral("--workspace"), dir,
                QStringLiteral("--weave"), QString::number(id), QStringLiteral("-o"), second})
            .exitCode,
        0);
    // Exporting the imported copy gives byte-identical files, so this weave loses nothing in the
    // round trip.
    EXPECT_EQ(readBytes(first), readBytes(second));
    EXPECT_TRUE(QString::fromUtf8(readBytes(first)).contains(QStringLiteral("Title=平纹")));

    const CliResult missing = runCli({QStringLiteral("wif"), QStringLiteral("export"),
                                      QStringLiteral("--workspace"), dir, QStringLiteral("--weave"),
                                      QStringLiteral("99999"), QStringLiteral("-o"), second});
    // An id with no record fails with exit 1, and the message names the id.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("99999")));

    const QString bad = ws.file(QStringLiteral("bad.wif"));
    writeBytes(bad, "[WIF]\n[WEFT]\nThreads=500\n");
    const CliResult refused = runCli(
        {QStringLiteral("wif"), QStringLiteral("import"), QStringLiteral("--workspace"), dir, bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("第 3 行"))) << refused.err.toStdString();
}
