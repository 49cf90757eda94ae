#pragma once

#include "core/app/localtext.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace qarna {

// INI file with the rules the settings files were written under on Windows: section and key
// names without regard to case, blanks around keys and values ignored, matching quotes around a
// value dropped, a missing file, section or key giving the default. A write changes the one line
// of its key (or adds it at the end of its section) and leaves every other byte as it was, in the
// file's own encoding and line ends (CR LF, LF or CR, all read alike).
class TIniFile
{
public:
    // A settings file is small: one that is larger, or no regular file, is read as empty
    // (ReadError says why) and is never written.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }
    const QString &ReadError() const { return m_readError; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Integer text as Delphi reads it: decimal, or hexadecimal after "$" or "0x"; else the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // An integer, 0 false and anything else true; text that is no integer gives the default.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;
    // Every key of a section with its value, in file order.
    QList<std::pair<QString, QString>> ReadSectionValues(const QString &section) const;

    // Each write goes to the file at once. Throws Exception when the file cannot be written, or
    // when the section, key or value holds a line end.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteFloat(const QString &section, const QString &key, double value);

    // Between these two, writes collect in memory and reach the file once, at EndUpdate (for
    // writing many keys, as a new workspace does).
    void BeginUpdate();
    void EndUpdate();

    // Text to number conversions shared with other readers of typed text.
    static bool parseInteger(const QString &text, int *value);

private:
    struct Line
    {
        QByteArray raw;     // bytes without the line end
        QByteArray ending;  // "\r\n", "\n", "\r" or empty for a last line without one
        QString section;    // set on section header lines
        QString key;        // set on key lines
        QString value;
        bool isSection = false;
        bool isKey = false;
    };

    void load();
    void save() const;
    Line parseLine(const QByteArray &raw, const QByteArray &ending) const;
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    QByteArray lineEnding() const;

    QString m_fileName;
    QString m_readError;
    TTextEncoding m_encoding = TTextEncoding::Gbk;
    bool m_hasBom = false;
    QList<Line> m_lines;
    bool m_updating = false;
};

} // namespace qarna
