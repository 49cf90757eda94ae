#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <ostream>

// Readable QString, QVariant, QColor, QSize and QImage values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << " " << value.toString().toStdString();
}

inline void PrintTo(const QColor &colour, std::ostream *os)
{
    *os << colour.name().toStdString();
}

inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << " x " << size.height();
}

inline void PrintTo(const QImage &image, std::ostream *os)
{
    *os << image.width() << " x " << image.height() << " picture";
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

// The English texts of the program as shipped (resources/English.ini).
QString shippedLanguageFile();

void writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
QByteArray toGbk(const QString &text);

} // namespace qarna::test
