#include "platform/linux/flockfolderinstance.h"
#include "tests/common/descriptorcount.h"
#include "tests/common/helperlines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellumite;
using namespace Qt::StringLiterals;
using vellumite::testfiles::waitForLine;

namespace {

const QString Title = u"Vellumite Portable Edition"_s;
const QString LockName = u"Bookmarks.lkb.lock"_s;

// An open descriptor of a folder, closed when it goes.
struct Folder
{
    explicit Folder(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    { }
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

} // namespace

class TestFolderInstance : public QObject
{
    Q_OBJECT

private slots:
    // Every descriptor opened on the way is closed again, on every path.
    void init() { m_descriptors = testfiles::openDescriptorCount(); }
    void cleanup() { QCOMPARE(testfiles::openDescriptorCount(), m_descriptors); }

    // One holder at a time, however the folder was opened; the lock file goes with its holder, and the
    // folder is free for the next.
    void oneHolderAtATime()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString lockFile = dir.filePath(LockName);
        {
            Folder opened(dir.path());
            // The same folder reached by another path is the same folder.
            QVERIFY(QFile::link(dir.path(), dir.path() + u"-link"_s));
            Folder linked(dir.path() + u"-link"_s);
            FlockFolderInstance first(Title, opened.fd, LockName);
            FlockFolderInstance second(Title, linked.fd, LockName);
            QCOMPARE(first.serverName(), second.serverName());
            QCOMPARE(first.claim(), FolderInstance::Claim::Taken);
            QCOMPARE(second.claim(), FolderInstance::Claim::Busy);
            QVERIFY(!second.startListening());
            // Everyone may open it; writing it is for whoever may write the folder.
            struct stat lock = {};
            QCOMPARE(::stat(QFile::encodeName(lockFile).constData(), &lock), 0);
            QCOMPARE(lock.st_mode & 07777, mode_t(0644));
            QFile::remove(dir.path() + u"-link"_s);
        }
        QVERIFY(!QFileInfo::exists(lockFile));
        Folder again(dir.path());
        FlockFolderInstance next(Title, again.fd, LockName);
        QCOMPARE(next.claim(), FolderInstance::Claim::Taken);
    }

    // Whatever else stands under the lock file's name (a pipe, whose open would wait for a writer, a
    // folder, a link) is neither opened nor removed, and the user hears of it; the folder is held all
    // the same.
    void somethingElseUnderTheLockFileNameIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << u"pipe"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("link to nothing") << u"link"_s;
    }
    void somethingElseUnderTheLockFileNameIsLeftAlone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray name = QFile::encodeName(dir.filePath(LockName));
        if (kind == u"pipe"_s)
            QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        else if (kind == u"folder"_s)
            QVERIFY(QDir(dir.path()).mkdir(LockName));
        else
            QVERIFY(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(LockName)));
        struct stat before = {};
        QCOMPARE(::lstat(name.constData(), &before), 0);
        {
            Folder one(dir.path());
            Folder two(dir.path());
            FlockFolderInstance first(Title, one.fd, LockName);
            FlockFolderInstance second(Title, two.fd, LockName);
            QCOMPARE(first.claim(), FolderInstance::Claim::Taken);
            QVERIFY(first.notice().contains(LockName));
            QCOMPARE(second.claim(), FolderInstance::Claim::Busy);
        }
        struct stat after = {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"elsewhere"_s)));
    }

    // A link planted under the lock file's name is never followed, nor removed.
    void aLinkInPlaceOfTheLockFileIsNotFollowed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(u"elsewhere"_s);
        QVERIFY(QFile::link(target, dir.filePath(LockName)));
        {
            Folder opened(dir.path());
            FlockFolderInstance holder(Title, opened.fd, LockName);
            QCOMPARE(holder.claim(), FolderInstance::Claim::Taken);
        }
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(dir.filePath(LockName)).isSymLink());
    }

    // A later start on a folder in use hands over to its holder, which is asked to show itself; with
    // the holder gone, the next start takes the folder.
    void laterStartHandsOverToTheHolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(FOLDERINSTANCE_HELPER), { dir.path(), u"hold"_s });
        QVERIFY(holder.waitForStarted());
        QVERIFY(waitForLine(holder, "ready"));

        QProcess later;
        later.start(QStringLiteral(FOLDERINSTANCE_HELPER), { dir.path(), u"start"_s });
        QVERIFY(later.waitForFinished(10000));
        QCOMPARE(later.exitCode(), 0);
        QVERIFY(waitForLine(holder, "show"));

        holder.kill();
        QVERIFY(holder.waitForFinished());
        // A holder that was killed leaves its lock file, but not its lock.
        QVERIFY(QFileInfo::exists(dir.filePath(LockName)));
        later.start(QStringLiteral(FOLDERINSTANCE_HELPER), { dir.path(), u"start"_s });
        QVERIFY(later.waitForFinished(10000));
        QCOMPARE(later.exitCode(), 1);
    }

    // A holder that never answers (still starting, or hung) is waited for until the deadline.
    void silentHolderIsWaitedForUntilTheDeadline()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Folder opened(dir.path());
        FlockFolderInstance holder(Title, opened.fd, LockName);
        QCOMPARE(holder.claim(), FolderInstance::Claim::Taken);
        QElapsedTimer timer;
        timer.start();
        QProcess later;
        later.start(QStringLiteral(FOLDERINSTANCE_HELPER), { dir.path(), u"start"_s });
        QVERIFY(later.waitForFinished(10000));
        QCOMPARE(later.exitCode(), 2);
        QVERIFY(timer.elapsed() >= 3000);
    }

    // Two users on a folder that both may write (0777, or 2775 with the group of both): whichever
    // holds it, the other's start finds it in use and is told that it belongs to another user, never
    // takes it beside the first. "nobody" is the second user, so only root can run this.
    void twoUsersContendForOneFolder_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("rootHolds");
        QTest::newRow("0777, root holds") << 0777 << true;
        QTest::newRow("0777, nobody holds") << 0777 << false;
        QTest::newRow("2775, root holds") << 02775 << true;
        QTest::newRow("2775, nobody holds") << 02775 << false;
    }
    void twoUsersContendForOneFolder()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, rootHolds);
        if (::geteuid() != 0)
            QSKIP("a second user needs root to be made");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.path());
        // The group of the shared folder is nobody's.
        QCOMPARE(::chown(path.constData(), 0, 65534), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(folderMode)), 0);
        const auto asNobody = [](QProcess &process, const QStringList &arguments) {
            process.start(u"setpriv"_s,
                          QStringList { u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                        QStringLiteral(FOLDERINSTANCE_HELPER) }
                              + arguments);
        };
        const auto asRoot = [](QProcess &process, const QStringList &arguments) {
            process.start(QStringLiteral(FOLDERINSTANCE_HELPER), arguments);
        };

        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        (rootHolds ? asRoot : asNobody)(holder, { dir.path(), u"hold"_s });
        QVERIFY(holder.waitForStarted());
        QVERIFY(waitForLine(holder, "ready"));
        QProcess later;
        later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        (rootHolds ? asNobody : asRoot)(later, { dir.path(), u"start"_s });
        QVERIFY(later.waitForFinished(10000));
        QCOMPARE(later.exitCode(), 4);

        holder.kill();
        QVERIFY(holder.waitForFinished());
        // The holder gone, the other user takes the folder.
        (rootHolds ? asNobody : asRoot)(later, { dir.path(), u"start"_s });
        QVERIFY(later.waitForFinished(10000));
        QCOMPARE(later.exitCode(), 1);
    }

private:
    qsizetype m_descriptors = 0;
};

QTEST_GUILESS_MAIN(TestFolderInstance)
#include "tst_folderinstance.moc"
