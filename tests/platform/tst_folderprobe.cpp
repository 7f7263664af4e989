/*
 * Tests LinuxFolderProbe with QtTest, each case on a fresh QTemporaryDir: a folder counts as
 * writable only where a file can really be made, and the probe must leave the folder as it found
 * it. isWritable takes a ProgramFolder built from a path, isFileWritable is checked against file
 * modes set with chmod, and a folder without write permission is checked inside a
 * testfiles::PermissionsApply scope.
 */
#include "base/programfolder.h"
#include "platform/linux/linuxfolderprobe.h"
#include "tests/common/filepermissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace vellumite;
using namespace Qt::StringLiterals;

class TestFolderProbe : public QObject
{
    Q_OBJECT

private slots:
    void writableFolder_data()
    {
        // finalSlash checks that a path ending in '/' names the same folder; leftoverProbe plants
        // a file at the probe's own name first.
        QTest::addColumn<bool>("finalSlash");
        QTest::addColumn<bool>("leftoverProbe");
        QTest::newRow("without final /") << false << false;
        QTest::newRow("with final /") << true << false;
        QTest::newRow("a probe left behind is replaced") << false << true;
    }
    void writableFolder()
    {
        QFETCH(bool, finalSlash);
        QFETCH(bool, leftoverProbe);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString probe = dir.filePath(LinuxFolderProbe::ProbeFileName);
        // The planted file has content, so this row shows that isWritable succeeds even where its
        // probe name is taken, and still ends with that file gone.
        if (leftoverProbe) {
            QFile file(probe);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left over");
        }
        QVERIFY(LinuxFolderProbe().isWritable(ProgramFolder(finalSlash ? dir.path() + u'/' : dir.path())));
        QVERIFY2(!QFile::exists(probe), "the probe must be removed");
        // Listing with Hidden as well finds any leftover, dot-named or not, so an empty list means
        // the probe removed everything it made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void notWritable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing folder") << u"/nonexistent-folder-for-probe/sub"_s;
        // Refused to everyone, the super-user too.
        QTest::newRow("read-only file system") << u"/proc"_s;
    }
    void notWritable()
    {
        QFETCH(QString, folder);
        QVERIFY(!LinuxFolderProbe().isWritable(ProgramFolder(folder)));
    }

    void fileInsteadOfFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"plain"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The path exists and its parent is writable, yet a regular file is no folder and must be
        // refused.
        QVERIFY(!LinuxFolderProbe().isWritable(ProgramFolder(path)));
    }

    // A file marked read-only (no write permission for anyone) is not written, whoever runs the
    // program, as a read-only attribute binds every user; a missing file leaves it to the folder.
    void fileWritable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("writable");
        QTest::newRow("owner may write") << 0600 << true;
        QTest::newRow("marked read-only") << 0444 << false;
        QTest::newRow("no permission at all") << 0000 << false;
        QTest::newRow("missing") << -1 << true;
    }
    void fileWritable()
    {
        QFETCH(int, mode);
        QFETCH(bool, writable);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Bookmarks.lkb"_s);
        // A negative mode is the row with no file: the answer then comes from the temporary
        // folder, which is writable.
        if (mode >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // The mode is set after creation so it is exactly the row's, whatever the umask gave
            // the new file.
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        }
        QCOMPARE(LinuxFolderProbe().isFileWritable(ProgramFolder(dir.path()), u"Bookmarks.lkb"_s), writable);
    }

    void readOnlyFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        bool writable = true;
        {
            // The permissions bind root too.
            const testfiles::PermissionsApply permissions;
            QVERIFY(permissions.isSet());
            writable = LinuxFolderProbe().isWritable(ProgramFolder(dir.path()));
        }
        QVERIFY(!writable);
        // Write permission is given back so that QTemporaryDir can delete the folder when dir goes
        // out of scope.
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

// The moc include below supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFolderProbe)
#include "tst_folderprobe.moc"
