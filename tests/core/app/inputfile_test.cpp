/*
 * Tests ReadInputFile and TIniFile against paths that are not ordinary readable files. A file no
 * larger than the limit is read whole: 3 bytes pass with a limit of 3. A device, a link to a
 * device, a directory, a file over the limit and a missing path are each refused with an Exception
 * whose message names the reason and the caller's label for the file. A TIniFile over a device
 * records a read error, returns defaults and refuses to write.
 */
#include "core/app/exception.h"
#include "core/app/inifile.h"
#include "core/app/inputfile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace qarna;
using namespace qarna::test;

TEST(InputFile, RefusesWhatIsNoRegularFileOrTooLargeBeforeReading)
{
    TempWorkspace ws;
    const QString small = ws.file(QStringLiteral("small.txt"));
    writeBytes(small, "abc");
    EXPECT_EQ(ReadInputFile(small, 3, QStringLiteral("文件")), QByteArray("abc"));

    // A sparse file: its size is checked, never read.
    const QString big = ws.file(QStringLiteral("big.fab"));
    {
        QFile file(big);
        // Resizing to 1 << 40 bytes, 1 TiB, makes a file far over the 1024-byte limit without
        // writing its data.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 40));
    }
    const QString device = ws.file(QStringLiteral("zero.fab"));
    // A symbolic link to /dev/zero must still be refused, so the check judges what the link points
    // to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct
    {
        QString path;
        // The text the exception message must contain for that path.
        const char16_t *said;
    } cases[] = {
        {QStringLiteral("/dev/zero"), u"不是普通文件"},
        {device, u"不是普通文件"},
        {ws.path(), u"不是普通文件"},
        {big, u"太大"},
        {small + QStringLiteral(".none"), u"不存在"},
    };
    for (const auto &c : cases) {
        try {
            // Every case must throw. Reaching the next line means the path was read, which fails
            // the test.
            ReadInputFile(c.path, 1024, QStringLiteral("布样文件"));
            ADD_FAILURE() << c.path.toStdString() << " was read";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.said)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("布样文件")));
        }
    }

    // Settings read from a device are read as empty, and never written back over it.
    TIniFile ini(device);
    EXPECT_FALSE(ini.ReadError().isEmpty());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SysSeting"), QStringLiteral("RedoTimes"), 10), 10);
    EXPECT_THROW(ini.WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("RedoTimes"), 5),
                 Exception);
}
