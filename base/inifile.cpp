/*
 * Keeps a settings file as its lines, each with its own line end, so that saving gives back every
 * byte not edited, including a UTF-8 byte-order mark or UTF-16 text. load() reads the file through
 * ForeignFile, at most MaximumSize bytes, and setData() splits it into lines. The readers and
 * writers all find their place through locate(), and save() writes data() back atomically, in the
 * open folder or by path. The dialect decides whether names match case-insensitively, whether only
 * the first section of a name counts, whether a header without "]" is taken, whether values lose
 * their quotes, and whether "#" starts a comment.
 */
#include "base/inifile.h"

#include "base/atomicfile.h"
#include "base/foreignfile.h"
#include "base/integertext.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellumite {

namespace {

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF");
constexpr QByteArrayView Utf16LeByteOrderMark("\xFF\xFE");
constexpr QByteArrayView Utf16BeByteOrderMark("\xFE\xFF");

// The UTF-16 of a file that begins with its byte-order mark.
std::optional<QStringConverter::Encoding> utf16Encoding(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf16LeByteOrderMark))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith(Utf16BeByteOrderMark))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

struct SectionLine
{
    QByteArray name;
    // Without the "]", only the Profile dialect takes the line as a header.
    bool closed = false; // the header has its "]"
};

// A section header line "[name]", or nothing for any other line.
std::optional<SectionLine> sectionOf(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    // "  [ Main ] x" gives "Main", closed; "[Main" gives "Main", not closed; text after the "]" is
    // ignored.
    return SectionLine { (close < 0 ? text.sliced(1) : text.sliced(1, close - 1)).trimmed(), close >= 0 };
}

struct KeyLine
{
    QByteArray key;
    QByteArray value;
};

// A "key=value" line; comments, blank lines and lines without "=" are none.
std::optional<KeyLine> keyOf(const QByteArray &line, IniDialect dialect)
{
    const QByteArray text = line.trimmed();
    // A "#" line is a comment only in DesktopEntry: in Profile, "#a=1" is the key "#a".
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('[')
        || (dialect == IniDialect::DesktopEntry && text.startsWith('#')))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    // A line starting with "=" (equals is 0) or without one (-1) holds no key.
    if (equals <= 0)
        return std::nullopt;
    QByteArray key = text.first(equals).trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return KeyLine { key, text.sliced(equals + 1).trimmed() };
}

bool isQuoted(QByteArrayView value)
{
    // Both ends must have the same quote: "'x\"" is not quoted, while "\"\"" is an empty value.
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front();
}

bool breaksLine(const QString &text)
{
    // Any of these would split or cut the line once written.
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0'));
}

} // namespace

IniFile::IniFile(QString fileName, IniDialect dialect)
    : m_fileName(std::move(fileName))
    , m_dialect(dialect)
{ }

IniFile::IniFile(int directoryFd, QString name, QString shownPath)
    : m_fileName(std::move(shownPath))
    , m_inDirectory(true)
    , m_directoryFd(directoryFd)
    , m_nameInDirectory(std::move(name))
{ }

bool IniFile::load()
{
    // Cleared first, so that a failed or missing file leaves no earlier contents behind.
    setData({});
    m_errorString.clear();
    const ForeignFileRead file = m_inDirectory
        ? readForeignFileAt(m_directoryFd, m_nameInDirectory, MaximumSize)
        : readForeignFile(m_fileName, MaximumSize);
    if (file.status == ForeignFileStatus::Missing)
        return true;
    if (!file.ok()) {
        m_errorString = file.errorString;
        return false;
    }
    // UTF-16 is read as the profile functions read it; what does not decode whole is not used (and
    // never written), so that nothing of it is lost.
    if (const auto encoding = utf16Encoding(file.bytes)) {
        const QByteArray text = file.bytes.sliced(2);
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(text);
        // The lines are kept as UTF-8: what does not pass through it unchanged (a lone surrogate) is lost.
        const QString kept = QString::fromUtf8(decoded.toUtf8());
        // An odd byte count, a decoding error or text that does not encode back to the same bytes
        // refuses the file.
        if (decoder.hasError() || text.size() % 2 != 0
            || QByteArray(QStringEncoder(*encoding).encode(kept)) != text) {
            m_errorString = u"It is UTF-16 text that does not decode whole."_s;
            return false;
        }
    }
    // setData() decodes the UTF-16 again itself; the test above only decides whether it may.
    setData(file.bytes);
    return true;
}

bool IniFile::save()
{
    m_errorString.clear();
    const QByteArray bytes = data();
    // Never more than load() accepts: a file written past it would be refused from then on.
    if (bytes.size() > MaximumSize) {
        m_errorString = u"It would be larger than %1."_s.arg(sizeInWords(MaximumSize));
        return false;
    }
    if (m_inDirectory)
        return writeFileAtomicallyAt(m_directoryFd, m_nameInDirectory, bytes, &m_errorString);
    return writeFileAtomically(m_fileName, bytes, &m_errorString);
}

QByteArray IniFile::data() const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        // A line with no end of its own (an inserted one, or a last line without one) takes the
        // file's first end, so "a\r\nb" is saved as "a\r\nb\r\n".
        out += m_lineEnds.value(i).isEmpty() ? m_newLineEnd : m_lineEnds[i];
    }
    if (m_utf16) {
        QStringEncoder encoder(*m_utf16);
        return (*m_utf16 == QStringConverter::Utf16LE ? Utf16LeByteOrderMark : Utf16BeByteOrderMark)
                   .toByteArray()
            + QByteArray(encoder.encode(QString::fromUtf8(out)));
    }
    if (m_byteOrderMark)
        out.prepend(Utf8ByteOrderMark.toByteArray());
    return out;
}

void IniFile::setData(const QByteArray &data)
{
    QByteArray decoded;
    QByteArrayView text(data);
    m_utf16 = utf16Encoding(data);
    if (m_utf16) {
        // The lines are worked on as UTF-8, and data() encodes them back to the same UTF-16 order.
        decoded = QStringDecoder(*m_utf16).decode(text.sliced(2)).operator QString().toUtf8();
        text = decoded;
    }
    m_byteOrderMark = !m_utf16 && text.startsWith(Utf8ByteOrderMark);
    if (m_byteOrderMark)
        text = text.sliced(Utf8ByteOrderMark.size());

    // CR LF, LF and a CR alone each end a line, as the profile functions read them; each line keeps
    // its own end, and new lines take the file's first.
    m_lines.clear();
    m_lineEnds.clear();
    m_newLineEnd.clear();
    while (!text.isEmpty()) {
        qsizetype end = 0;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype endLength = 0;
        if (end < text.size())
            endLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        m_lines.append(text.first(end).toByteArray());
        m_lineEnds.append(text.sliced(end, endLength).toByteArray());
        if (m_newLineEnd.isEmpty())
            m_newLineEnd = m_lineEnds.last();
        text = text.sliced(end + endLength);
    }
    // A file with no line end at all, an empty one included, makes new lines end with LF.
    if (m_newLineEnd.isEmpty())
        m_newLineEnd = "\n";
}

void IniFile::insertLine(qsizetype at, const QByteArray &line)
{
    m_lines.insert(at, line);
    // The empty end keeps m_lineEnds as long as m_lines and marks the line as one data() ends with
    // m_newLineEnd.
    m_lineEnds.insert(at, QByteArray());
}

bool IniFile::sameName(const QByteArray &stored, const QString &wanted) const
{
    const Qt::CaseSensitivity names
        = m_dialect == IniDialect::Profile ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The stored bytes are compared as UTF-8 text; Profile names ignore case, DesktopEntry names
    // do not.
    return QString::fromUtf8(stored).compare(wanted, names) == 0;
}

QString IniFile::readValue(const QString &fileName, const QString &section, const QString &key,
                           IniDialect dialect)
{
    IniFile file(fileName, dialect);
    // A file that cannot be read holds no key: the empty answer says it.
    static_cast<void>(file.load());
    return file.readString(section, key, {});
}

// Finds the first section of that name, the first key of that name in it, and insertAt, the line
// after the last key of that first section, or after its header when it has none: for "[A]",
// "x=1", "", "[B]" a new key goes at 2, before the blank line. A negative index means nothing was
// found.
IniFile::Location IniFile::locate(const QString &section, const QString &key) const
{
    Location where;
    bool inSection = false;
    bool inFirstSection = false; // new keys go only there
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto header = sectionOf(m_lines[i])) {
            inFirstSection = false;
            // DesktopEntry goes on into later sections of the same name to find the key, though
            // new keys still go into the first one.
            if (where.section >= 0 && m_dialect == IniDialect::Profile)
                break; // only the first section of the name counts
            inSection
                = sameName(header->name, section) && (header->closed || m_dialect == IniDialect::Profile);
            if (inSection && where.section < 0) {
                where.section = where.insertAt = i;
                inFirstSection = true;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (const auto entry = keyOf(m_lines[i], m_dialect)) {
            if (inFirstSection)
                where.insertAt = i;
            // Only the first match counts; later duplicates are never read.
            if (where.key < 0 && sameName(entry->key, key))
                where.key = i;
        }
    }
    if (where.insertAt >= 0)
        ++where.insertAt;
    return where;
}

std::optional<QByteArray> IniFile::rawValue(const QString &section, const QString &key) const
{
    const Location where = locate(section, key);
    if (where.key < 0)
        return std::nullopt;
    QByteArray value = keyOf(m_lines[where.key], m_dialect)->value;
    // One pair of quotes is stripped, so the value "\"\"" reads as empty; DesktopEntry keeps the
    // quotes.
    if (m_dialect == IniDialect::Profile && isQuoted(value))
        value = value.sliced(1, value.size() - 2);
    return value;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const QByteArray &line : m_lines) {
        const auto header = sectionOf(line);
        if (!header || (!header->closed && m_dialect != IniDialect::Profile))
            continue;
        const QString name = QString::fromUtf8(header->name);
        const bool seen = std::any_of(names.cbegin(), names.cend(),
                                      [&](const QString &known) { return sameName(known.toUtf8(), name); });
        if (!seen)
            names.append(name);
    }
    return names;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return locate(section, key).key >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto value = rawValue(section, key);
    return value ? QString::fromUtf8(*value) : defaultValue;
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const auto raw = rawValue(section, key);
    if (!raw)
        return defaultValue;
    QString text = QString::fromUtf8(*raw);
    if (text.size() > 2 && (text.startsWith("0x"_L1) || text.startsWith("0X"_L1)))
        text.replace(0, 2, u"$"_s);
    return parseInteger(text).value_or(defaultValue);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString name = key.trimmed();
    // These would end a header early or be read back as another header, a comment or another key;
    // the file is then left unchanged.
    if (breaksLine(section) || section.contains(u']') || breaksLine(name) || name.isEmpty()
        || name.contains(u'=') || name.startsWith(u'[') || name.startsWith(u';') || breaksLine(value))
        return false;

    QByteArray stored = value.toUtf8();
    if (m_dialect == IniDialect::DesktopEntry) {
        // That dialect keeps quotes, so outer blanks cannot be kept, and a "#" key would be a comment.
        if (stored != stored.trimmed() || name.startsWith(u'#'))
            return false;
    } else if (stored != stored.trimmed() || isQuoted(stored)) {
        // Quote what the reader would otherwise change: outer blanks, or a value that looks quoted.
        stored = '"' + stored + '"';
    }

    const Location where = locate(section, name);
    if (where.key >= 0) {
        // The key keeps its stored spelling, and its line end is kept, though blanks before the
        // key are dropped.
        m_lines[where.key] = keyOf(m_lines[where.key], m_dialect)->key + '=' + stored;
        return true;
    }
    const QByteArray line = name.toUtf8() + '=' + stored;
    if (where.section >= 0) {
        insertLine(where.insertAt, line);
        return true;
    }
    // A new section is set off by a blank line unless the file already ends with one.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        insertLine(m_lines.size(), QByteArray());
    insertLine(m_lines.size(), '[' + section.toUtf8() + ']');
    insertLine(m_lines.size(), line);
    return true;
}

bool IniFile::writeInteger(const QString &section, const QString &key, qint32 value)
{
    return writeString(section, key, QString::number(value));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    // Located again after each removal because the indices shift; in Profile only the first
    // section of the name is searched, in DesktopEntry all of them.
    for (qsizetype line = locate(section, key).key; line >= 0; line = locate(section, key).key) {
        m_lines.removeAt(line);
        m_lineEnds.removeAt(line);
    }
}

} // namespace vellumite
