#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace qarna::test {

// A throw-away workspace folder for one test.
class TempWorkspace
{
public:
    TempWorkspace();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }

private:
    QTemporaryDir m_dir;
};

void writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
QByteArray toGbk(const QString &text);

} // namespace qarna::test
