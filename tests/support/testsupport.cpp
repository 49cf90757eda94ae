#include "support/testsupport.h"

#include "core/app/localtext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#ifdef QT_WIDGETS_LIB
#include "ui/app/qarnaapplication.h"
using TestApplication = qarna::TQarnaApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace qarna::test {

TempWorkspace::TempWorkspace()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray toGbk(const QString &text)
{
    return encodeText(text, TTextEncoding::Gbk);
}

} // namespace qarna::test

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
