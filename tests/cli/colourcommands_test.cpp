#include "cli/clitest.h"
#include "support/testlibrary.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qarna::test;

namespace {

// The colour commands, on both engines.
class CliColours : public CliEngineTest
{
};

} // namespace

// %, _ and \ in a search match themselves on both engines: "colours list _" lists the codes
// that hold an underscore, not the whole library.
TEST_P(CliColours, ListSearchTakesWildcardsLiterally)
{
    const QString csv = ws.file(QStringLiteral("mill.csv"));
    writeBytes(csv, QStringLiteral("WX_1,甲,1,2,3\nWX%1,乙,1,2,3\nWX\\1,丙,1,2,3\nWXA1,丁,1,2,3\n").toUtf8());
    const CliResult imported = run({QStringLiteral("colours"), QStringLiteral("import"), csv});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    struct Case
    {
        QString search;
        QStringList codes;
    };
    const Case cases[] = {
        {QStringLiteral("_"), {QStringLiteral("WX_1")}},
        {QStringLiteral("%"), {QStringLiteral("WX%1")}},
        {QStringLiteral("\\"), {QStringLiteral("WX\\1")}},
        {QStringLiteral("x_"), {QStringLiteral("WX_1")}},
        {QStringLiteral("\\%"), {}},
        {QStringLiteral("wx"), {QStringLiteral("WX%1"), QStringLiteral("WXA1"), QStringLiteral("WX\\1"), QStringLiteral("WX_1")}},
    };
    for (const Case &c : cases) {
        const CliResult r = run({QStringLiteral("colours"), QStringLiteral("list"), c.search});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList codes;
        for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
            codes << line.section(u'\t', 0, 0);
        codes.sort();
        QStringList expected = c.codes;
        expected.sort();
        EXPECT_EQ(codes, expected) << c.search.toStdString() << '\n' << r.out.toStdString();
    }
}

QARNA_ON_BOTH_ENGINES(CliColours);
