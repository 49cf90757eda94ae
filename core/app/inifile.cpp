/*
 * Reads an INI settings file into a list of lines that keep their exact bytes and line ends, each
 * parsed once as a section header, a key line or neither. Lookups scan that list: findSection
 * takes the first header whose name matches without regard to case, and findKey scans on from it
 * until the next header. A write reloads the file, unless BeginUpdate is in force, changes or
 * inserts one line, and save writes every line's raw bytes back through QSaveFile with the byte
 * order mark restored. A file that failed to read keeps the reason in m_readError, and save then
 * throws instead of writing.
 */
#include "core/app/inifile.h"

#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>

namespace qarna {

namespace {

QString unquoted(const QString &value)
{
    // Only the same quote at both ends is dropped: 'a' becomes a, while 'a" and a lone quote stay
    // as they are.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    // Reads happen against this snapshot; a later change on disk is seen only by a write or
    // BeginUpdate, which reload.
    load();
}

void TIniFile::load()
{
    // Cleared first, so a reload never appends to old lines and a file that has since vanished
    // reads as empty, with no error.
    m_lines.clear();
    m_readError.clear();
    // A missing file is no error: there are no lines, every read gives its default, and the first
    // write creates the file.
    if (!QFileInfo::exists(m_fileName))
        return;
    QByteArray bytes;
    try {
        bytes = ReadInputFile(m_fileName, kMaxFileSize, Tx(QStringLiteral("配置文件")));
    } catch (const std::exception &e) {
        // Read as empty, so every key takes its default; a write would lose the file's other
        // lines and is refused.
        m_readError = exceptionMessage(e);
        return;
    }
    // The same encoding decodes every line and encodes every written line, so a written key stays
    // in the file's own encoding.
    m_encoding = detectEncoding(bytes);
    m_hasBom = m_encoding == TTextEncoding::Utf8Bom;
    // The three BOM bytes are kept out of the first line's raw bytes, so that line parses
    // normally; save puts them back.
    if (m_hasBom)
        bytes.remove(0, 3);
    // CR LF, LF and a lone CR each end a line, as files from Windows, Unix and old editors
    // have them. Neither byte occurs inside a GBK or UTF-8 character.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        // For "a=1\r\nb=2" the first pass stops at the CR (index 3), the ending takes both bytes,
        // and the next line starts at 5; "b=2" then runs to the end and gets an empty ending.
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        // At the end of the bytes, next stays equal to end, which is how the last line gets an
        // empty ending.
        if (next < bytes.size())
            next += bytes.mid(next, 2) == "\r\n" ? 2 : 1;
        m_lines.append(parseLine(bytes.mid(start, end - start), bytes.mid(end, next - end)));
        start = next;
    }
}

TIniFile::Line TIniFile::parseLine(const QByteArray &raw, const QByteArray &ending) const
{
    // A comment, blank or unrecognised line keeps both flags false but keeps its raw bytes, so
    // save writes it back unchanged.
    Line line{raw, ending, {}, {}, {}, false, false};
    const QString text = decodeText(raw, m_encoding).trimmed();
    if (text.startsWith(u';') || text.isEmpty())
        return line;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        // Text after the bracket is ignored: "[Main] ; note" gives section Main. A "[" with no "]"
        // is neither header nor key, and "[]" is a header with an empty name.
        if (close > 0) {
            line.isSection = true;
            line.section = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    // eq > 0 means a line starting with "=" has no key. "Width = 5" gives key Width and value 5.
    if (eq > 0) {
        line.isKey = true;
        line.key = text.left(eq).trimmed();
        line.value = unquoted(text.mid(eq + 1).trimmed());
    }
    return line;
}

int TIniFile::findSection(const QString &section) const
{
    // With two headers of the same name only the first counts; keys under the later one are never
    // found.
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isSection && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::findKey(int sectionLine, const QString &key) const
{
    // The scan stops at the next header, so a key of the same name in another section is never
    // taken; among duplicate keys in a section the first wins.
    for (int i = sectionLine + 1; i < m_lines.size() && !m_lines[i].isSection; ++i)
        if (m_lines[i].isKey && m_lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QList<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString &section) const
{
    QList<std::pair<QString, QString>> values;
    const int s = findSection(section);
    // The s >= 0 test in the loop condition gives an empty list for a missing section; duplicate
    // keys each appear.
    for (int i = s + 1; s >= 0 && i < m_lines.size() && !m_lines[i].isSection; ++i)
        if (m_lines[i].isKey)
            values.append({m_lines[i].key, m_lines[i].value});
    return values;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    // A key that is present with an empty value returns the empty string, not the default.
    return k < 0 ? def : m_lines[k].value;
}

bool TIniFile::parseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool negative = false;
    // The sign is taken before the prefix: "-$10" and "-0x10" both give -16.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    // A second sign after the first or after the prefix ("--5", "$-5") is refused here, since
    // toLongLong would accept it.
    if (t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-'))
        return false;
    bool ok = false;
    const qlonglong magnitude = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -magnitude : magnitude;
    // Hexadecimal text may spell a negative 32-bit value, as Delphi's reader allows.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFLL) {
        *value = int(quint32(magnitude));
        return true;
    }
    // Decimal text outside the int range is refused rather than wrapped: "3000000000" fails, and
    // so does "-$FFFFFFFF", while "-$80000000" gives INT_MIN and "$FFFFFFFF" gives -1.
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    *value = int(signedValue);
    return true;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int value = 0;
    // A missing key reads as empty text, which fails to parse and so gives the default, as does a
    // key whose value is empty or not a number.
    return parseInteger(ReadString(section, key, QString()), &value) ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // "2" reads as true and "0" as false; "yes" is no integer, so the default decides.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    bool ok = false;
    const double value = ReadString(section, key, QString()).trimmed().toDouble(&ok);
    return ok ? value : def;
}

QByteArray TIniFile::lineEnding() const
{
    // New lines take the end of the first line that has one, so a file written with LF stays LF;
    // an empty file, or a single line with no end, gets CR LF.
    for (const Line &line : m_lines)
        if (!line.ending.isEmpty())
            return line.ending;
    return QByteArray("\r\n");
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // One key is one line: a line end inside would make keys or sections of its own.
    for (const QString *text : {&section, &key, &value})
        if (text->contains(u'\r') || text->contains(u'\n'))
            throw Exception(QStringLiteral("EIniFileException"),
                            Tx(QStringLiteral("配置文件中的设置不能有换行: [%1] %2"))
                                .arg(section.simplified(), key.simplified()));
    // Always start from what is on disk now, so that a write never undoes another one.
    if (!m_updating)
        load();
    // Worked out after load, so it reflects the file as it is now.
    const QByteArray eol = lineEnding();
    const QByteArray keyLine = encodeText(key + u'=' + value, m_encoding);
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k >= 0) {
        // The replaced line keeps its old ending; its key now has the caller's spelling of case.
        m_lines[k] = parseLine(keyLine, m_lines[k].ending);
    } else if (s >= 0) {
        // After the last non-blank line of the section, before the blank lines that separate it.
        int last = s;
        // Example: header at 0, keys at 1 and 2, a blank line at 3, the next header at 4: last
        // becomes 2 and the new key goes in at 3, ahead of the blank line.
        for (int i = s + 1; i < m_lines.size() && !m_lines[i].isSection; ++i)
            if (!decodeText(m_lines[i].raw, m_encoding).trimmed().isEmpty())
                last = i;
        // The line before the insertion may be the file's last one with no end; it gets one so the
        // new key does not join it.
        if (m_lines[last].ending.isEmpty())
            m_lines[last].ending = eol;
        m_lines.insert(last + 1, parseLine(keyLine, eol));
    } else {
        if (!m_lines.isEmpty() && m_lines.last().ending.isEmpty())
            m_lines.last().ending = eol;
        // A section that does not exist yet goes at the end of the file, header first, then the
        // key.
        m_lines.append(parseLine(encodeText(u'[' + section + u']', m_encoding), eol));
        m_lines.append(parseLine(keyLine, eol));
    }
    // In update mode only the lines in memory change; EndUpdate writes them.
    if (!m_updating)
        save();
}

void TIniFile::BeginUpdate()
{
    // The batch starts from the file as it is now; writes in between skip the reload, so they
    // build on one another.
    load();
    m_updating = true;
}

void TIniFile::EndUpdate()
{
    // Cleared before save, so the object has left update mode even when save throws.
    m_updating = false;
    save();
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits keep short values short: 0.1 is written as 0.1.
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TIniFile::save() const
{
    // m_lines holds none of the unreadable file's lines, so writing them would replace its whole
    // content.
    if (!m_readError.isEmpty())
        throw Exception(QStringLiteral("EIniFileException"), m_readError);
    QByteArray bytes;
    if (m_hasBom)
        bytes.append("\xEF\xBB\xBF");
    for (const Line &line : m_lines)
        bytes.append(line.raw).append(line.ending);
    // The folder is created first so a settings file in a new folder can be written; QSaveFile
    // writes to a temporary file and replaces the target only at commit, so a failed write leaves
    // the old file whole.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    // A short write counts as a failure, like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("EIniFileException"),
                        Tx(QStringLiteral("无法写入配置文件 %1: %2")).arg(m_fileName, file.errorString()));
}

} // namespace qarna
