/*
 * Exercises IniFile on bytes held in memory (setData and data) and on files (load and save): how
 * strings and integers are read, where the Profile and DesktopEntry dialects part, how writes keep
 * every other byte, line end and encoding, and what load, save and writes refuse. The parsed
 * helper builds a default-dialect IniFile from text, and the two UTF-16 helpers build encoded
 * input. Each test reads back through readString, readInteger, contains or sectionNames, or
 * compares data() byte for byte with the expected text. A write returns false and leaves the data
 * as it was when its section, key or value could not be read back as written.
 */
#include "base/inifile.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// Returns the QString's UTF-16 code units as raw bytes, two per unit, with no byte-order mark;
// callers add the FF FE mark themselves.
QByteArray utf16Le(const char16_t *literal)
{
    const QString text = QString::fromUtf16(literal);
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Swaps every byte pair of utf16Le's output to get the other byte order; the bound i + 1 < size
// stops before a lone trailing byte.
QByteArray utf16Be(const char16_t *literal)
{
    QByteArray bytes = utf16Le(literal);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

} // namespace

// Each slot ending in _data supplies rows that the slot of the same name runs once per row.
class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Returns a default-dialect IniFile without a path, filled from text through setData, so
    // reading and writing can be checked without any file.
    static IniFile parsed(const QByteArray &text)
    {
        IniFile ini;
        ini.setData(text);
        return ini;
    }

private slots:
    // Each value is stored under Program/Width and read with default 650, so an expected 650 means
    // the value was rejected; hexadecimal may start with 0x, 0X, $, x or X, a sign may stand only
    // before decimal digits or $, and blanks around and outer quotes are dropped.
    void integerRule_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("700") << 700;
        QTest::newRow("0x prefix") << QByteArray("0x2BC") << 700;
        QTest::newRow("0X prefix, lower-case digits") << QByteArray("0X2bc") << 700;
        QTest::newRow("dollar") << QByteArray("$2BC") << 700;
        QTest::newRow("x alone") << QByteArray("x2BC") << 700;
        QTest::newRow("X alone") << QByteArray("X2BC") << 700;
        QTest::newRow("letters") << QByteArray("abc") << 650;
        QTest::newRow("empty value") << QByteArray("") << 650;
        QTest::newRow("0x and nothing after it") << QByteArray("0x") << 650;
        QTest::newRow("dollar and nothing after it") << QByteArray("$") << 650;
        QTest::newRow("sign and nothing after it") << QByteArray("-") << 650;
        QTest::newRow("negative") << QByteArray("-12") << -12;
        QTest::newRow("plus sign") << QByteArray("+12") << 12;
        QTest::newRow("negative hexadecimal") << QByteArray("-$10") << -16;
        QTest::newRow("sign before 0x is no number") << QByteArray("-0x10") << 650;
        QTest::newRow("blank between sign and digits") << QByteArray("- 5") << 650;
        QTest::newRow("trailing letters") << QByteArray("12px") << 650;
        QTest::newRow("blank inside") << QByteArray("1 2") << 650;
        QTest::newRow("blanks around") << QByteArray("  42  ") << 42;
        QTest::newRow("quoted") << QByteArray("\"42\"") << 42;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        // int(-2147483647 - 1) writes the smallest int without a literal that would overflow
        // before the minus applies.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
        QTest::newRow("decimal overflow") << QByteArray("2147483648") << 650;
        // Hexadecimal is taken as a 32-bit pattern: 0xFFFFFFFF has all bits set and reads as -1,
        // while a ninth digit no longer fits and the default comes back.
        QTest::newRow("hexadecimal is a 32-bit pattern") << QByteArray("0xFFFFFFFF") << -1;
        QTest::newRow("hexadecimal overflow") << QByteArray("0x100000000") << 650;
        QTest::newRow("leading zeros") << QByteArray("000000000000700") << 700;
    }
    void integerRule()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // The line ends with a line feed so the value is complete however the parser treats a
        // final unterminated line.
        const IniFile ini = parsed("[Program]\nWidth=" + value + '\n');
        QCOMPARE(ini.readInteger(u"Program"_s, u"Width"_s, 650), expected);
    }

    // Each row is read at Browser/OpenWithBrowser with default <missing>; names match without
    // regard to case and surrounding blanks, the first key in the first section of the name wins,
    // one pair of matching outer quotes is dropped, and LF, CR LF, a lone CR, a UTF-8 mark and
    // UTF-16 with either mark are all read.
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected"); // "<missing>" when the default comes back
        QTest::newRow("exact") << QByteArray("[Browser]\nOpenWithBrowser=/usr/bin/a\n") << u"/usr/bin/a"_s;
        QTest::newRow("names without regard to case")
            << QByteArray("[BROWSER]\nopenwithbrowser=/usr/bin/a\n") << u"/usr/bin/a"_s;
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ Browser ]  \n  OpenWithBrowser  =  /usr/bin/a  \n") << u"/usr/bin/a"_s;
        QTest::newRow("CR LF lines") << QByteArray("[Browser]\r\nOpenWithBrowser=/usr/bin/a\r\n")
                                     << u"/usr/bin/a"_s;
        QTest::newRow("first of two keys")
            << QByteArray("[Browser]\nOpenWithBrowser=a\nOpenWithBrowser=b\n") << u"a"_s;
        // Only the first [Browser] is searched, so the key under the second section of that name
        // is missing.
        QTest::newRow("only the first section of a name")
            << QByteArray("[Browser]\nX=1\n[Program]\n[Browser]\nOpenWithBrowser=b\n") << u"<missing>"_s;
        QTest::newRow("key of another section")
            << QByteArray("[Program]\nOpenWithBrowser=a\n[Browser]\n") << u"<missing>"_s;
        QTest::newRow("key before any section")
            << QByteArray("OpenWithBrowser=a\n[Browser]\n") << u"<missing>"_s;
        QTest::newRow("commented out") << QByteArray("[Browser]\n;OpenWithBrowser=a\n") << u"<missing>"_s;
        // An empty value reads as an empty string rather than the default, and contains agrees.
        QTest::newRow("empty value is a value") << QByteArray("[Browser]\nOpenWithBrowser=\n") << QString();
        QTest::newRow("quotes taken off")
            << QByteArray("[Browser]\nOpenWithBrowser=\" /a b \"\n") << u" /a b "_s;
        QTest::newRow("single quotes taken off") << QByteArray("[Browser]\nOpenWithBrowser='a'\n") << u"a"_s;
        // Outer quotes are dropped only when the first and last match; " and ' differ, so both
        // stay.
        QTest::newRow("unmatched quotes stay")
            << QByteArray("[Browser]\nOpenWithBrowser=\"a'\n") << u"\"a'"_s;
        QTest::newRow("value holding =") << QByteArray("[Browser]\nOpenWithBrowser=a=b\n") << u"a=b"_s;
        QTest::newRow("UTF-8 value") << QByteArray("[Browser]\nOpenWithBrowser=/opt/n\xc3\xa9t\n")
                                     << u"/opt/nét"_s;
        QTest::newRow("last line without line break") << QByteArray("[Browser]\nOpenWithBrowser=a") << u"a"_s;
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Browser]\nOpenWithBrowser=a\n") << u"a"_s;
        QTest::newRow("CR lines") << QByteArray("[Program]\rShow=1\r[Browser]\rOpenWithBrowser=a\r")
                                  << u"a"_s;
        // A CR not followed by LF ends a line on its own, so Comment=x and the key are two lines.
        QTest::newRow("CR alone inside a line ends it")
            << QByteArray("[Browser]\nComment=x\rOpenWithBrowser=a\n") << u"a"_s;
        QTest::newRow("UTF-16 little-endian")
            << QByteArray("\xFF\xFE") + utf16Le(u"[Browser]\r\nOpenWithBrowser=/opt/n\u00e9t\r\n")
            << u"/opt/n\u00e9t"_s;
        QTest::newRow("UTF-16 big-endian")
            << QByteArray("\xFE\xFF") + utf16Be(u"[Browser]\nOpenWithBrowser=a\n") << u"a"_s;
    }
    void lookup()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        const IniFile ini = parsed(text);
        QCOMPARE(ini.readString(u"Browser"_s, u"OpenWithBrowser"_s, u"<missing>"_s), expected);
        // contains must agree with readString: true exactly when the default did not come back.
        QCOMPARE(ini.contains(u"Browser"_s, u"OpenWithBrowser"_s), expected != u"<missing>"_s);
    }

    // Profile merges names without regard to case, keeping the first spelling, and takes a header
    // missing its ] as a section; DesktopEntry compares names exactly and ignores such a header.
    // Both skip commented lines and keys before any section, and list names in file order.
    void sectionNames_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<QStringList>("desktopEntry");
        QTest::newRow("file order") << QByteArray(
            "[Profile1]\nPath=a\n[Profile0]\n[Install3B60]\nDefault=a\n")
                                    << QStringList { u"Profile1"_s, u"Profile0"_s, u"Install3B60"_s }
                                    << QStringList { u"Profile1"_s, u"Profile0"_s, u"Install3B60"_s };
        QTest::newRow("a repeated name once, as first spelled")
            << QByteArray("[General]\n[Other]\n[GENERAL]\n[General]\n")
            << QStringList { u"General"_s, u"Other"_s }
            << QStringList { u"General"_s, u"Other"_s, u"GENERAL"_s };
        QTest::newRow("header without ]") << QByteArray("[General\nX=1\n[B]\n")
                                          << QStringList { u"General"_s, u"B"_s } << QStringList { u"B"_s };
        QTest::newRow("commented and before any section")
            << QByteArray("X=1\n;[Hidden]\n  [ Spaced ]  \n") << QStringList { u"Spaced"_s }
            << QStringList { u"Spaced"_s };
        QTest::newRow("none") << QByteArray("X=1\n") << QStringList() << QStringList();
    }
    void sectionNames()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, profile);
        QFETCH(QStringList, desktopEntry);
        // The same text is parsed once per dialect; the two-element list pairs each dialect with
        // the names it must give.
        for (const auto &[dialect, expected] :
             { std::pair(IniDialect::Profile, profile), std::pair(IniDialect::DesktopEntry, desktopEntry) }) {
            // An empty path means no file: the data comes only from setData.
            IniFile ini(QString(), dialect);
            ini.setData(text);
            QCOMPARE(ini.sectionNames(), expected);
        }
    }

    // Where the profile rules and the desktop-entry rules part, and what both share, in one table:
    // the desktop's own files (desktop entries, mimeapps.list) are read with the second.
    void dialects_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("profile"); // "<missing>" when the default comes back
        QTest::addColumn<QString>("desktopEntry");
        const QString missing = u"<missing>"_s;
        // Each row gives the key to read and the results in Profile and in DesktopEntry; the
        // section is chosen from the text in dialects().
        QTest::newRow("names: case") << QByteArray("[desktop entry]\nexec=a\n") << u"Exec"_s << u"a"_s
                                     << missing;
        QTest::newRow("names: exact match")
            << QByteArray("[Desktop Entry]\nExec=a\n") << u"Exec"_s << u"a"_s << u"a"_s;
        QTest::newRow("quotes: dropped or kept") << QByteArray("[Desktop Entry]\nExec=\"/opt/a b\"\n")
                                                 << u"Exec"_s << u"/opt/a b"_s << u"\"/opt/a b\""_s;
        QTest::newRow("quotes: a quoted value")
            << QByteArray("[Desktop Entry]\nExec='a'\n") << u"Exec"_s << u"a"_s << u"'a'"_s;
        // ; starts a comment in both dialects, # only in DesktopEntry, where a key named #Exec can
        // therefore never be found while Profile reads it as a plain key.
        QTest::newRow("comments: ; in both")
            << QByteArray("[Desktop Entry]\n;Exec=a\n") << u";Exec"_s << missing << missing;
        QTest::newRow("comments: # only in desktop entries")
            << QByteArray("[Desktop Entry]\n#Exec=a\n") << u"#Exec"_s << u"a"_s << missing;
        QTest::newRow("a commented key is not the key")
            << QByteArray("[Desktop Entry]\n#Exec=a\nExec=b\n") << u"Exec"_s << u"b"_s << u"b"_s;
        QTest::newRow("header without ]")
            << QByteArray("[Desktop Entry\nExec=a\n") << u"Exec"_s << u"a"_s << missing;
        // DesktopEntry, unlike Profile, finds the key in a later section of the same name when the
        // first lacks it; when both hold it, the first still wins.
        QTest::newRow("second section of the name")
            << QByteArray("[Desktop Entry]\nName=x\n[Other]\n[Desktop Entry]\nExec=b\n") << u"Exec"_s
            << missing << u"b"_s;
        QTest::newRow("first section of the name wins in both")
            << QByteArray("[Desktop Entry]\nExec=a\n[Desktop Entry]\nExec=b\n") << u"Exec"_s << u"a"_s
            << u"a"_s;
        QTest::newRow("key before any section in neither")
            << QByteArray("Exec=a\n[Desktop Entry]\n") << u"Exec"_s << missing << missing;
        QTest::newRow("CR LF in both")
            << QByteArray("[Desktop Entry]\r\nExec=a\r\n") << u"Exec"_s << u"a"_s << u"a"_s;
        QTest::newRow("byte-order mark in both")
            << QByteArray("\xEF\xBB\xBF[Desktop Entry]\nExec=a\n") << u"Exec"_s << u"a"_s << u"a"_s;
        QTest::newRow("blanks around names and value in both")
            << QByteArray(" [ Desktop Entry ] \n Exec = a b \n") << u"Exec"_s << u"a b"_s << u"a b"_s;
        QTest::newRow("mime type as key, list as value")
            << QByteArray("[Default Applications]\nx-scheme-handler/http=a.desktop;b.desktop;\n")
            << u"x-scheme-handler/http"_s << u"a.desktop;b.desktop;"_s << u"a.desktop;b.desktop;"_s;
    }
    void dialects()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, profile);
        QFETCH(QString, desktopEntry);
        // Only the mime-type row names another section; every other row reads Desktop Entry.
        const QString section
            = text.contains("Default Applications") ? u"Default Applications"_s : u"Desktop Entry"_s;
        for (const auto &[dialect, expected] :
             { std::pair(IniDialect::Profile, profile), std::pair(IniDialect::DesktopEntry, desktopEntry) }) {
            IniFile ini(QString(), dialect);
            ini.setData(text);
            QCOMPARE(ini.readString(section, key, u"<missing>"_s), expected);
        }
    }

    void desktopEntryWritesValuesAsTheyStand()
    {
        IniFile ini(QString(), IniDialect::DesktopEntry);
        ini.setData("[Desktop Entry]\nName=a\n");
        // DesktopEntry keeps the quotes as given, because this dialect reads them back unchanged;
        // the key is added after the section's last key with the file's LF end.
        QVERIFY(ini.writeString(u"Desktop Entry"_s, u"Exec"_s, u"'a b'"_s));
        QCOMPARE(ini.data(), QByteArray("[Desktop Entry]\nName=a\nExec='a b'\n"));
        QCOMPARE(ini.readString(u"Desktop Entry"_s, u"Exec"_s, {}), u"'a b'"_s);
        // Outer blanks would be lost on reading, and a "#" key would be a comment.
        QVERIFY(!ini.writeString(u"Desktop Entry"_s, u"Exec"_s, u" a"_s));
        QVERIFY(!ini.writeString(u"Desktop Entry"_s, u"#Exec"_s, u"a"_s));
    }

    void writeKeepsEverythingElse()
    {
        // A comment line, a lower-case section name, blanks around =, an unknown key and a blank
        // line are all input a write must leave where and as it stands.
        IniFile ini = parsed("; written by hand\r\n"
                             "[program]\r\n"
                             "hotkey1=Ctrl+Alt+S\r\n"
                             "WIDTH = 800\r\n"
                             "Unknown=kept\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "Key=value\r\n");
        QVERIFY(
            ini.writeInteger(u"Program"_s, u"Width"_s, 700)); // replaced where it stands, its spelling kept
        QVERIFY(ini.writeInteger(u"Program"_s, u"Left"_s, -4)); // after the section's last key
        QVERIFY(
            ini.writeString(u"Browser"_s, u"OpenWithBrowser"_s, u"/usr/bin/b"_s)); // a new section at the end
        // The replaced line drops its blanks around = (WIDTH=700) but keeps its spelling; Left
        // lands after Unknown, before the blank line; the new section follows an added blank line,
        // all with CR LF.
        QCOMPARE(ini.data(),
                 QByteArray("; written by hand\r\n"
                            "[program]\r\n"
                            "hotkey1=Ctrl+Alt+S\r\n"
                            "WIDTH=700\r\n"
                            "Unknown=kept\r\n"
                            "Left=-4\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "Key=value\r\n"
                            "\r\n"
                            "[Browser]\r\n"
                            "OpenWithBrowser=/usr/bin/b\r\n"));
    }

    // Each line keeps the end it had (CR LF, LF or CR alone), new lines take the file's first, and a
    // UTF-16 file stays UTF-16 with its byte-order mark: nothing is ever added in another encoding.
    void writeKeepsLineEndsAndEncoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("CR lines") << QByteArray("[Program]\rShow=1\r")
                                  << QByteArray("[Program]\rShow=1\rWidth=700\r");
        // The first line's CR LF is the end new lines take, while Show keeps its LF and the
        // comment keeps its lone CR.
        QTest::newRow("mixed, the first end for new lines")
            << QByteArray("[Program]\r\nShow=1\n; note\r")
            << QByteArray("[Program]\r\nShow=1\nWidth=700\r\n; note\r");
        // A last line without an end gets the file's line end before the new line is added after
        // it.
        QTest::newRow("no end after the last line")
            << QByteArray("[Program]\nShow=1") << QByteArray("[Program]\nShow=1\nWidth=700\n");
        QTest::newRow("UTF-16 little-endian")
            << QByteArray("\xFF\xFE") + utf16Le(u"[Program]\r\nShow=1\r\n")
            << QByteArray("\xFF\xFE") + utf16Le(u"[Program]\r\nShow=1\r\nWidth=700\r\n");
        QTest::newRow("UTF-16 big-endian")
            << QByteArray("\xFE\xFF") + utf16Be(u"[Program]\nShow=1\n")
            << QByteArray("\xFE\xFF") + utf16Be(u"[Program]\nShow=1\nWidth=700\n");
    }
    void writeKeepsLineEndsAndEncoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        IniFile ini = parsed(text);
        // The read proves each input decodes before the write, so a decoding failure cannot pass
        // as a good write.
        QCOMPARE(ini.readInteger(u"Program"_s, u"Show"_s, 0), 1);
        QVERIFY(ini.writeInteger(u"Program"_s, u"Width"_s, 700));
        QCOMPARE(ini.data(), written);
    }

    // A UTF-16 file that does not decode whole is not used, and never written: nothing of it is lost.
    void undecodableUtf16IsNotUsed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Settings.ini"_s);
        // An odd number of bytes, and a lone surrogate.
        const QList<QByteArray> damaged {
            QByteArray("\xFF\xFE") + utf16Le(u"[Program]\nShow=1\n") + 'x',
            QByteArray("\xFF\xFE") + utf16Le(u"[Program]\nShow=") + QByteArray("\x00\xD8", 2),
        };
        for (const QByteArray &bytes : damaged) {
            QVERIFY(testfiles::writeFile(path, bytes));
            IniFile ini(path);
            // load reports the failure through its result and a non-empty errorString.
            QVERIFY(!ini.load());
            QVERIFY(!ini.errorString().isEmpty());
        }
    }

    // The file is never written larger than a load accepts, else it would be refused from then on.
    void neverWrittenPastTheSizeItIsReadAt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Settings.ini"_s);
        const QByteArray head = "[Program]\nShow=1\n";
        // Head, filler and one final LF come to exactly MaximumSize bytes, the largest file load
        // still accepts; adding Width=700 puts the data past it.
        const QByteArray full = head + QByteArray(IniFile::MaximumSize - head.size() - 1, ';') + '\n';
        QCOMPARE(full.size(), IniFile::MaximumSize);
        QVERIFY(testfiles::writeFile(path, full));
        IniFile ini(path);
        QVERIFY(ini.load());
        QVERIFY(ini.writeInteger(u"Program"_s, u"Width"_s, 700));
        // save refuses, errorString gives the size reason, and the file keeps its full bytes.
        QVERIFY(!ini.save());
        QCOMPARE(ini.errorString(), u"It would be larger than 1 MB."_s);
        QCOMPARE(testfiles::readFile(path), full);
    }

    // Every line of the key in its first section goes, in any spelling; the same key elsewhere stays.
    void removeKeyKeepsEverythingElse()
    {
        IniFile ini = parsed("[Program]\r\n"
                             "Kept=a.bad\r\n"
                             "Width=700\r\n"
                             "KEPT=b.bad\r\n"
                             "[Other]\r\n"
                             "Kept=stays\r\n");
        ini.removeKey(u"program"_s, u"kept"_s);
        // Removing a key that is absent changes nothing.
        ini.removeKey(u"Program"_s, u"Missing"_s);
        // Both spellings of Kept in Program go with their line ends, while Kept under Other stays.
        QCOMPARE(ini.data(), QByteArray("[Program]\r\nWidth=700\r\n[Other]\r\nKept=stays\r\n"));
    }

    // Values a plain key=value line would lose on reading: outer blanks, outer quotes the reader
    // strips, an empty value, non-ASCII text, and characters that start comments or sections;
    // writeString must write them so readString returns them unchanged.
    void valuesComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"/usr/bin/firefox"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("outer blanks") << u"  padded "_s;
        QTest::newRow("looks quoted") << u"\"quoted\""_s;
        QTest::newRow("looks single-quoted") << u"'x'"_s;
        QTest::newRow("non-ASCII") << u"/home/Łukasz/браузер"_s;
        QTest::newRow("semicolon and brackets") << u";[x]=y"_s;
    }
    void valuesComeBackAsWritten()
    {
        QFETCH(QString, value);
        IniFile ini;
        QVERIFY(ini.writeString(u"Browser"_s, u"OpenWithBrowser"_s, value));
        // The written bytes go through a fresh parse, so nothing kept inside the writing object
        // can hide a bad line.
        const IniFile reread = parsed(ini.data());
        QCOMPARE(reread.readString(u"Browser"_s, u"OpenWithBrowser"_s, u"<missing>"_s), value);
    }

    // Each input would end the line early, split the key at =, or turn the key or section into a
    // header line; the write is refused and the data stays as it was.
    void refusesWhatWouldBreakLines_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed in value") << u"Browser"_s << u"OpenWithBrowser"_s << u"a\n[Program]"_s;
        QTest::newRow("carriage return in value") << u"Browser"_s << u"OpenWithBrowser"_s << u"a\rb"_s;
        QTest::newRow("= in key") << u"Browser"_s << u"a=b"_s << u"v"_s;
        // A key of blanks only is empty once trimmed.
        QTest::newRow("empty key") << u"Browser"_s << u" "_s << u"v"_s;
        QTest::newRow("key looks like a section") << u"Browser"_s << u"[x"_s << u"v"_s;
        QTest::newRow("] in section") << u"Bro]wser"_s << u"Key"_s << u"v"_s;
    }
    void refusesWhatWouldBreakLines()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = "[Browser]\nOpenWithBrowser=a\n";
        IniFile ini = parsed(before);
        QVERIFY(!ini.writeString(section, key, value));
        QCOMPARE(ini.data(), before);
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Settings.ini"_s);

        IniFile missing(path);
        QVERIFY2(missing.load(), "a missing file reads as an empty one");
        QCOMPARE(missing.data(), QByteArray());
        // Writing into empty data creates the section and the key with LF ends, as there is no
        // first line whose end could be copied.
        QVERIFY(missing.writeInteger(u"Program"_s, u"Show"_s, 2));
        QVERIFY(missing.save());

        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.readInteger(u"Program"_s, u"Show"_s, 0), 2);
        QCOMPARE(again.data(), QByteArray("[Program]\nShow=2\n"));
    }

    // A save that fails part way leaves the former file as it was, byte for byte.
    void failedSaveLeavesTheFormerFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Settings.ini"_s);
        const QByteArray former = "[Program]\nHotKey1=Ctrl+Alt+B\nShow=1\n";
        QVERIFY(testfiles::writeFile(path, former));

        IniFile ini(path);
        QVERIFY(ini.load());
        // A 4096-character value makes the new data far larger than the former file.
        QVERIFY(ini.writeString(u"Browser"_s, u"OpenWithBrowser"_s, QString(4096, u'x')));
        {
            // The limit lets the former content be written but not the new data, so save fails
            // part way; it ends with this scope, before the file is read back.
            const testfiles::FileSizeLimit limit(2 * former.size());
            QVERIFY(limit.isSet());
            QVERIFY(!ini.save());
        }
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(testfiles::readFile(path), former);
    }

    void fileFailures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // Saving into a folder that does not exist fails with an error text.
        IniFile noFolder(dir.filePath(u"missing/Settings.ini"_s));
        QVERIFY(noFolder.writeInteger(u"Program"_s, u"Show"_s, 0));
        QVERIFY(!noFolder.save());
        QVERIFY(!noFolder.errorString().isEmpty());

        // A folder in the file's place cannot be read (as root too).
        QVERIFY(QDir(dir.path()).mkdir(u"Settings.ini"_s));
        IniFile folder(dir.filePath(u"Settings.ini"_s));
        QVERIFY(!folder.load());
        QVERIFY(!folder.errorString().isEmpty());

        const QString bigPath = dir.filePath(u"big.ini"_s);
        QFile big(bigPath);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The file is over MaximumSize by the header's length, so load refuses it and reads give
        // the default as if no data were held.
        big.write("[Program]\nShow=2\n" + QByteArray(IniFile::MaximumSize, ';'));
        big.close();
        IniFile tooBig(bigPath);
        QVERIFY(!tooBig.load());
        QCOMPARE(tooBig.readInteger(u"Program"_s, u"Show"_s, 0), 0);
    }
};

// QTEST_GUILESS_MAIN runs these tests with a core application only, as IniFile needs no window.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
