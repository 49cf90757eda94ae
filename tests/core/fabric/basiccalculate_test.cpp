/*
 * Tests the stateless helpers of TBasicCalculate and TImageLab: least common multiple, longest run
 * of a character, centimetre to pixel conversion, spacing factors for mixed dent sizes, 3 x 3
 * smoothing modes, proportional fitting into a fixed frame, and reading pictures under a size
 * ceiling. Each helper is called on its own, so the checks do not depend on one another. Bad input
 * is expected to raise qarna's Exception rather than return a value. Two local helpers assemble a
 * minimal PNG byte by byte, so that a file can claim a huge size in its header without holding the
 * pixels.
 */
#include "core/app/exception.h"
#include "core/fabric/basiccalculate.h"
#include "core/fabric/imagelab.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

TEST(BasicCalculate, LcmAndLongestRun)
{
    EXPECT_EQ(TBasicCalculate::Lcm(4, 6), 12);
    EXPECT_EQ(TBasicCalculate::Lcm(5, 5), 5);
    EXPECT_EQ(TBasicCalculate::Lcm(1, 7), 7);
    // Consecutive integers share no factor, so the result is the full product (2^31 - 1)(2^31 - 2)
    // = 4611686011984936962. This only fits because Lcm returns a 64-bit value.
    EXPECT_EQ(TBasicCalculate::Lcm(2147483647, 2147483646), 4611686011984936962LL);
    // A zero argument has no meaningful multiple and raises rather than returning 0.
    EXPECT_THROW(TBasicCalculate::Lcm(0, 3), Exception);
    // In "2233322" the 2s come in two runs of two, giving 2. The single run of 3s gives 3, and a
    // character that is absent gives 0.
    EXPECT_EQ(TBasicCalculate::LongestRun(QStringLiteral("2233322"), u'2'), 2);
    EXPECT_EQ(TBasicCalculate::LongestRun(QStringLiteral("2233322"), u'3'), 3);
    EXPECT_EQ(TBasicCalculate::LongestRun(QStringLiteral("2233322"), u'4'), 0);
}

TEST(BasicCalculate, CentimetreConversions)
{
    // One inch at 96 dpi is 96 pixels.
    EXPECT_EQ(TBasicCalculate::CmToScreenPx(2.54, 96), 96);
    // 1 cm at 96 dpi is 37.8 pixels, and the result 37 shows the value is truncated, not rounded.
    EXPECT_EQ(TBasicCalculate::CmToScreenPx(1.0, 96), 37);
    // The width of 2.54 cm at 600 dpi gives 600. The height of 1 cm at 300 dpi is 118.1, cut to
    // 118.
    EXPECT_EQ(TBasicCalculate::Cm2PrintPixel(2.54, 1.0, 600, 300), QSize(600, 118));
}

TEST(BasicCalculate, DentWidthFactors)
{
    using Factors = QMap<QChar, int>;
    // A single dent size, or no dents at all, gives no factors.
    EXPECT_FALSE(TBasicCalculate::DentWidthFactors(QStringLiteral("222222")));
    EXPECT_FALSE(TBasicCalculate::DentWidthFactors(QString()));
    // With sizes 2 and 3, the least common multiple 6 divided by each size gives factors 3 and 2.
    EXPECT_EQ(TBasicCalculate::DentWidthFactors(QStringLiteral("2222333333")),
              (Factors {{u'2', 3}, {u'3', 2}}));
    // Stretches of one dent each: no spacing with two sizes.
    EXPECT_FALSE(TBasicCalculate::DentWidthFactors(QStringLiteral("2233322333")));
    // 2, 3 and 7 in long stretches: factors 21, 14, 6; 21 is too large.
    EXPECT_FALSE(TBasicCalculate::DentWidthFactors(QStringLiteral("2222") + QStringLiteral("333333")
                                                   + QString(14, u'7')));
    // With sizes 2, 3 and 4, the least common multiple is 12, giving factors 6, 4 and 3, all small
    // enough to be accepted.
    EXPECT_EQ(TBasicCalculate::DentWidthFactors(QStringLiteral("2222333333444444444")),
              (Factors {{u'2', 6}, {u'3', 4}, {u'4', 3}}));
    // A character that is not a digit, or a dent size of 0, raises instead of returning no
    // factors.
    EXPECT_THROW(TBasicCalculate::DentWidthFactors(QStringLiteral("22x2")), Exception);
    EXPECT_THROW(TBasicCalculate::DentWidthFactors(QStringLiteral("2200")), Exception);
}

TEST(ImageLab, SmoothingModes)
{
    // A 2 x 2 picture has no pixel with all eight neighbours. The filter therefore has nothing to
    // change, and the result must equal the copy taken before the call.
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    tiny.setPixel(0, 0, qRgb(0, 0, 255));
    QImage before = tiny.convertToFormat(QImage::Format_RGB888);
    ASSERT_TRUE(TImageLab::GetImageEfact(tiny, 2));
    EXPECT_EQ(tiny, before); // no pixel off the border

    struct Case
    {
        int mode;
        int centre; // value of the middle pixel of a 3 x 3 picture with only it at 160
    };
    // With only the centre lit, the new centre is 160 times the centre weight of the mode's
    // kernel. 96/160 means 60 of 100 for mode 0, and 40/160 means a quarter for modes 1 and 2.
    for (const Case c : {Case {0, 96}, Case {1, 40}, Case {2, 40}}) {
        QImage img(3, 3, QImage::Format_RGB888);
        img.fill(Qt::black);
        img.setPixelColor(1, 1, QColor(160, 160, 160));
        ASSERT_TRUE(TImageLab::GetImageEfact(img, c.mode));
        EXPECT_EQ(img.pixelColor(1, 1).red(), c.centre) << c.mode;
        // Corner pixels lack a full neighbourhood and stay black in every mode.
        EXPECT_EQ(img.pixelColor(0, 0).red(), 0);
    }
    QImage img(3, 3, QImage::Format_RGB888);
    img.fill(Qt::white);
    // An unknown mode is refused with false.
    EXPECT_FALSE(TImageLab::GetImageEfact(img, 3));
    ASSERT_TRUE(TImageLab::GetImageEfact(img, 0));
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white)); // 100/100 of white stays white
}

TEST(ImageLab, FitDrawKeepsProportionsAndNeverEnlarges)
{
    // Halving a 200 x 100 picture twice gives 50 x 25. That fills the top of the 50 x 50 frame,
    // and the rest stays white.
    QImage wide(200, 100, QImage::Format_RGB888);
    wide.fill(Qt::blue);
    QImage out;
    ASSERT_TRUE(TImageLab::FitDraw(wide, out, false, QSize(50, 50)));
    EXPECT_EQ(out.size(), QSize(50, 50));
    EXPECT_EQ(out.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(10, 40), QColor(Qt::white)); // drawn 50 x 25

    // A 10 x 20 picture already fits, so it keeps its own size: x 5 falls inside it and x 20 is
    // past its ten columns.
    QImage small(10, 20, QImage::Format_RGB888);
    small.fill(Qt::green);
    ASSERT_TRUE(TImageLab::FitDraw(small, out, false, QSize(50, 50)));
    EXPECT_EQ(out.pixelColor(5, 15), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(20, 15), QColor(Qt::white));

    // With the third argument true, the picture covers the whole 40 x 30 frame, up to its
    // bottom-right pixel.
    ASSERT_TRUE(TImageLab::FitDraw(small, out, true, QSize(40, 30)));
    EXPECT_EQ(out.pixelColor(39, 29), QColor(Qt::green));
}

namespace {

// One PNG chunk: length, type, data and the CRC-32 of type and data.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    // Writes a 32-bit value most significant byte first, as PNG requires.
    const auto bigEndian = [](quint32 v) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xFF));
        return bytes;
    };
    // A bitwise CRC-32 over type then data, starting from all ones and inverted at the end. The
    // mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The length field counts the data only, not the type or the CRC.
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc ^ 0xFFFFFFFFu);
}

// A small PNG file that says it holds width x height pixels.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Width then height, four big-endian bytes each, at the start of the header chunk.
    QByteArray header;
    for (quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((v >> shift) & 0xFF));
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    // Signature, header, one small data chunk and the end chunk. This is enough for a reader to
    // learn the claimed size from the header alone.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", {});
}

} // namespace

TEST(ImageLab, LargeScansAreReadAndHugeOnesRefusedBeforeReading)
{
    // The inner scope frees the 7000 x 7000 buffer before the file is read back. Quality 30 keeps
    // the flat-coloured file small.
    TempWorkspace ws;
    // 7000 x 7000 pixels take more than Qt's default reading limit.
    const QString scan = ws.file(QStringLiteral("scan.jpg"));
    {
        QImage big(7000, 7000, QImage::Format_RGB32);
        big.fill(qRgb(40, 60, 120));
        ASSERT_TRUE(big.save(scan, "JPG", 30));
    }
    EXPECT_EQ(TImageLab::ReadPicture(scan, QStringLiteral("面料图片")).size(), QSize(7000, 7000));

    const QString huge = ws.file(QStringLiteral("huge.png"));
    // 20000 x 20000 is 400 megapixels, twice the 200-megapixel ceiling named in the message.
    writeBytes(huge, pngClaiming(20000, 20000));
    try {
        TImageLab::ReadPicture(huge, QStringLiteral("面料图片"));
        // Reached only if no exception was raised, which turns silent acceptance into a failure.
        ADD_FAILURE() << "a 400-megapixel picture was accepted";
    } catch (const Exception &e) {
        // The message must give both the claimed size and the ceiling. It can only name the
        // claimed size by reading the header.
        EXPECT_TRUE(e.message().contains(QStringLiteral("20000×20000"))
                    && e.message().contains(QStringLiteral("200 百万像素")))
            << e.message().toStdString();
    }
    // A file that does not exist also raises.
    EXPECT_THROW(
        TImageLab::ReadPicture(ws.file(QStringLiteral("none.png")), QStringLiteral("面料图片")),
        Exception);
}
