/*
 * Tests FailedFileKeeper, which keeps a damaged file by copying it beside itself under a ".bad"
 * name or, when no copy can be made, leaves it pending so that keepAside moves the file itself
 * there. Each test builds a ProgramFolder over a temporary directory, puts a file at a name inside
 * it and calls keepCopy with that name. It then checks the returned name, the error text,
 * hasPending and the bytes left on disk. init and cleanup compare the open descriptor count around
 * every test, so a leaked descriptor fails the test. A data table checks which names
 * isKeptCopyName counts as kept copies.
 */
#include "base/programfolder.h"
#include "main/core/failedfilekeeper.h"
#include "tests/common/descriptorcount.h"
#include "tests/common/testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellumite;
using namespace Qt::StringLiterals;

class TestFailedFileKeeper : public QObject
{
    Q_OBJECT

private slots:
    // Every descriptor opened on the way is closed again, on every path.
    void init() { m_descriptors = testfiles::openDescriptorCount(); }
    // Compares against the count that init took, so a descriptor left open by keepCopy or
    // keepAside fails the test that leaked it.
    void cleanup() { QCOMPARE(testfiles::openDescriptorCount(), m_descriptors); }

    // The file stays where it is; each copy takes the first free name, an earlier copy is never
    // touched.
    void copiesBesideTheFileAroundEarlierCopies()
    {
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path());
        const QString path = dir.filePath(u"Bookmarks.lkb"_s);
        QVERIFY(testfiles::writeFile(path, "first broken"));
        // With ".bad" already taken, the first free name is ".bad.2": kept names run ".bad",
        // ".bad.2", ".bad.3" and never use ".bad.1".
        QVERIFY(testfiles::writeFile(path + u".bad"_s, "older copy"));

        FailedFileKeeper keeper;
        QString error;
        QCOMPARE(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error), u"Bookmarks.lkb.bad.2"_s);
        QVERIFY(error.isEmpty());
        QVERIFY(!keeper.hasPending());
        QCOMPARE(testfiles::readFile(path), QByteArray("first broken"));
        QCOMPARE(testfiles::readFile(path + u".bad.2"_s), QByteArray("first broken"));
        QCOMPARE(testfiles::readFile(path + u".bad"_s), QByteArray("older copy"));

        // Nothing is pending: a later save may replace the file, and nothing is moved.
        QVERIFY(testfiles::writeFile(path, "saved tree"));
        // With nothing pending, keepAside returns an empty name and leaves the newly saved file in
        // place.
        QVERIFY(keeper.keepAside(&error).isEmpty());
        QCOMPARE(testfiles::readFile(path), QByteArray("saved tree"));
        // ".bad" and ".bad.2" are both taken, and the file's bytes now differ from the newest
        // copy, so a third copy is made instead of the earlier one being reused.
        QCOMPARE(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error), u"Bookmarks.lkb.bad.3"_s);
    }

    // Each start on the same damaged file finds it again: it is kept once, as long as the newest copy
    // holds the same bytes; a file that has changed since gets a copy of its own.
    void theSameDamagedFileIsKeptOnce()
    {
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path());
        const QString path = dir.filePath(u"Bookmarks.lkb"_s);
        QVERIFY(testfiles::writeFile(path, "broken"));
        QString error;
        // A fresh keeper on each pass stands for a new start of the program; each call gives back
        // the existing ".bad" because its bytes match.
        for (int start = 0; start < 3; ++start) {
            FailedFileKeeper keeper;
            QCOMPARE(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error), u"Bookmarks.lkb.bad"_s);
            QVERIFY(!keeper.hasPending());
        }
        QVERIFY(!QFileInfo::exists(path + u".bad.2"_s));
        // New bytes no longer match the newest copy ".bad", so the next call makes ".bad.2" and
        // leaves ".bad" holding the first damage.
        QVERIFY(testfiles::writeFile(path, "broken otherwise"));
        FailedFileKeeper keeper;
        QCOMPARE(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error), u"Bookmarks.lkb.bad.2"_s);
        QCOMPARE(testfiles::readFile(path + u".bad"_s), QByteArray("broken"));
        QCOMPARE(testfiles::readFile(path + u".bad.2"_s), QByteArray("broken otherwise"));
    }

    // A sparse file is copied as it is stored: its holes take no room in the copy.
    void sparseFileIsCopiedSparsely()
    {
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path());
        const QByteArray path = QFile::encodeName(dir.filePath(u"Bookmarks.lkb"_s));
        // A logical size of 1 GiB with only two small writes, at offset 0 and at 512 MiB; the
        // ranges in between are holes.
        const off_t size = off_t(1) << 30;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::pwrite(fd, "head", 4, 0), ssize_t(4));
        QCOMPARE(::pwrite(fd, "middle", 6, size / 2), ssize_t(6));
        QCOMPARE(::ftruncate(fd, size), 0);
        ::close(fd);
        struct stat original = {};
        QCOMPARE(::stat(path.constData(), &original), 0);
        // st_blocks counts 512-byte units; if the original already takes more than half its
        // logical size, the file system filled the holes and the test cannot tell a sparse copy
        // from a full one.
        if (qint64(original.st_blocks) * 512 > size / 2)
            QSKIP("this file system stores no sparse files");

        FailedFileKeeper keeper;
        QString error;
        QCOMPARE(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error), u"Bookmarks.lkb.bad"_s);
        struct stat copy = {};
        const QByteArray copyPath = path + ".bad";
        QCOMPARE(::stat(copyPath.constData(), &copy), 0);
        QCOMPARE(copy.st_size, size);
        // The copy may use at most 1 MiB more storage than the original, far below the 1 GiB a
        // copy that filled its holes would take.
        QVERIFY2(qint64(copy.st_blocks) * 512 <= qint64(original.st_blocks) * 512 + 1024 * 1024,
                 qPrintable(QString::number(qint64(copy.st_blocks) * 512)));
        const int copied = ::open(copyPath.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(copied >= 0);
        char head[4] = {};
        char middle[6] = {};
        QCOMPARE(::pread(copied, head, 4, 0), ssize_t(4));
        QCOMPARE(::pread(copied, middle, 6, size / 2), ssize_t(6));
        ::close(copied);
        QCOMPARE(QByteArray(head, 4), QByteArray("head"));
        QCOMPARE(QByteArray(middle, 6), QByteArray("middle"));
    }

    // What cannot be copied stays pending and is moved aside, again never over an earlier copy.
    void aPipeIsMovedAsideInstead()
    {
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path());
        const QString path = dir.filePath(u"Bookmarks.lkb"_s);
        // A FIFO at the file's path: keepCopy rejects it as not a regular file, so the keeper
        // keeps it pending rather than copying it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(testfiles::writeFile(path + u".bad"_s, "older copy"));

        FailedFileKeeper keeper;
        QString error;
        QVERIFY(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error).isEmpty());
        QCOMPARE(error, u"It is not a regular file."_s);
        QVERIFY(keeper.hasPending());
        error.clear();
        // keepAside renames the FIFO itself, so the original path is gone afterwards; ".bad" is
        // taken, so the name used is ".bad.2".
        QCOMPARE(keeper.keepAside(&error), u"Bookmarks.lkb.bad.2"_s);
        QVERIFY(error.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QFileInfo::exists(path + u".bad.2"_s));
        QCOMPARE(testfiles::readFile(path + u".bad"_s), QByteArray("older copy"));
        QVERIFY(!keeper.hasPending());
    }

    // A file that does not exist fails keepCopy with an error but leaves nothing pending, so the
    // later keepAside is a silent no-op.
    void nothingToKeepWhenTheFileIsGone()
    {
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path());
        FailedFileKeeper keeper;
        QString error;
        QVERIFY(keeper.keepCopy(folder, u"Bookmarks.lkb"_s, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(keeper.keepAside(&error).isEmpty());
        QVERIFY(error.isEmpty());
        QVERIFY(!keeper.hasPending());
    }

    // Only ".bad" and ".bad.N" directly after the file's own name count as kept copies, where N is
    // 2 or more with no sign or leading zero; the file itself, ".bad.1", other names and names
    // with a folder part do not.
    void keptCopyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("first") << u"Bookmarks.lkb.bad"_s << true;
        QTest::newRow("numbered") << u"Bookmarks.lkb.bad.12"_s << true;
        QTest::newRow("the file itself") << u"Bookmarks.lkb"_s << false;
        QTest::newRow("number 1") << u"Bookmarks.lkb.bad.1"_s << false;
        QTest::newRow("leading zero") << u"Bookmarks.lkb.bad.02"_s << false;
        QTest::newRow("sign") << u"Bookmarks.lkb.bad.+3"_s << false;
        QTest::newRow("other file") << u"Settings.ini"_s << false;
        QTest::newRow("in another folder") << u"../Bookmarks.lkb.bad"_s << false;
    }
    void keptCopyNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QCOMPARE(isKeptCopyName(name, u"Bookmarks.lkb"_s), kept);
    }

private:
    // Descriptor count taken in init and checked again in cleanup.
    qsizetype m_descriptors = 0;
};

QTEST_GUILESS_MAIN(TestFailedFileKeeper)
#include "tst_failedfilekeeper.moc"
