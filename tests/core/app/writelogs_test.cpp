/*
 * Tests the daily error log written by TWriteLogs. The fixture points the log root at a temporary
 * workspace and fixes the clock, so the Err<date>log.txt file name and each time stamp are
 * predictable. LogError writes the caller's class, its method, the bracketed extra text, then the
 * exception's type and message. LogMessage writes the text in the brackets and nothing after them.
 * The file is read back as GBK.
 */
#include "core/app/exception.h"
#include "core/app/localtext.h"
#include "core/app/writelogs.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace qarna;
using namespace qarna::test;

namespace {

class Log : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TWriteLogs::SetRootPath(ws.path());
        // A fixed clock of 2013-04-05 09:30:12 gives the file name Err20130405log.txt and the
        // [09:30:12] stamp checked below.
        TWriteLogs::SetClock([] {
            return QDateTime(QDate(2013, 4, 5), QTime(9, 30, 12));
        });
    }
    // The clock is global to TWriteLogs, so it is reset after each test and cannot leak into later
    // ones.
    void TearDown() override { TWriteLogs::SetClock({}); }

    QString logFile() const { return ws.file(QStringLiteral("log/Err20130405log.txt")); }
    QString text() const { return decodeText(readBytes(logFile()), TTextEncoding::Gbk); }

    TempWorkspace ws;
};

} // namespace

TEST_F(Log, LineFormats)
{
    TWriteLogs::LogError(QStringLiteral("TAbsFabricShow"), QStringLiteral("TAbsFabricShow"),
                         Exception(QStringLiteral("EListError"), QStringLiteral("列表索引越界")),
                         QStringLiteral("第X个出错：3"), QStringLiteral("SetYarnColors"));
    // A standard exception is logged with std::out_of_range as its type and what() as its message;
    // an empty extra text still prints empty brackets.
    TWriteLogs::LogError(QStringLiteral("TApp"), QStringLiteral("TApp"),
                         std::out_of_range("index"), QString(), QStringLiteral("OpenDb"));
    TWriteLogs::LogMessage(QStringLiteral("TYarnData"), QStringLiteral("TYarnData"),
                           QStringLiteral("保存记录出错:磁盘满,insert into x"),
                           QStringLiteral("Save2Db"));
    EXPECT_EQ(text(),
              QStringLiteral("[09:30:12] TAbsFabricShow TAbsFabricShow.SetYarnColors [第X个出错：3] "
                             "Exception:EListError Msg:列表索引越界\n"
                             "[09:30:12] TApp TApp.OpenDb [] Exception:std::out_of_range Msg:index\n"
                             "[09:30:12] TYarnData TYarnData.Save2Db [保存记录出错:磁盘满,insert into x] \n"));
}

TEST_F(Log, FirstErrorOfTheDayCreatesFolderAndFileInGbk)
{
    ASSERT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("log"))));
    TWriteLogs::LogMessage(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("纱线"),
                           QStringLiteral("m"));
    EXPECT_EQ(readBytes(logFile()), toGbk(QStringLiteral("[09:30:12] A B.m [纱线] \n")));
    // Moving the clock past midnight makes the next line go to a new file, and the earlier day's
    // file keeps just its one line.
    TWriteLogs::SetClock([] { return QDateTime(QDate(2013, 4, 6), QTime(0, 0, 1)); });
    TWriteLogs::LogMessage(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("x"),
                           QStringLiteral("m"));
    EXPECT_TRUE(QFileInfo::exists(ws.file(QStringLiteral("log/Err20130406log.txt"))));
    EXPECT_EQ(text().count(u'\n'), 1);
}

TEST_F(Log, MessageWithLineBreakIsWrittenUnchanged)
{
    TWriteLogs::LogError(QStringLiteral("A"), QStringLiteral("A"),
                         Exception(QStringLiteral("E"), QStringLiteral("第一行\n第二行")), QString(),
                         QStringLiteral("m"));
    EXPECT_EQ(text(), QStringLiteral("[09:30:12] A A.m [] Exception:E Msg:第一行\n第二行\n"));
}

TEST_F(Log, UnwritableLogReachesTheCaller)
{
    // A plain file named log stops the folder from being made. The failed write must reach the
    // caller as an Exception.
    writeBytes(ws.file(QStringLiteral("log")), "a file where the folder should be");
    EXPECT_THROW(TWriteLogs::LogMessage(QStringLiteral("A"), QStringLiteral("B"),
                                        QStringLiteral("x"), QStringLiteral("m")),
                 Exception);
}
