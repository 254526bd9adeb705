// One program per data folder: the second start on a folder stops and brings the first forward; other folders,
// and a folder whose program has ended (also by a crash), start as usual.

#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using app::SingleInstance;

class TestSingleInstance final : public QObject
{
    Q_OBJECT

private slots:
    void secondStartOnTheFolderBringsTheFirstForward();
    void otherFoldersStartEachTheirOwn();
    void aFolderWhoseProgramEndedStartsAgain();
    void aLockLeftByADeadProcessIsTakenOver();
};

void TestSingleInstance::secondStartOnTheFolderBringsTheFirstForward()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    int raised = 0;
    first.setRaiser([&raised] { ++raised; });
    QCOMPARE(first.claim(), SingleInstance::Claim::First);

    // The later start connects and speaks before the first has accepted (the socket's backlog holds it); the
    // first answers once the test's event loop runs.
    SingleInstance second(dir.path() + u"/./"_s); // the same folder, spelt otherwise
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
    QTRY_COMPARE(raised, 1);
}

void TestSingleInstance::otherFoldersStartEachTheirOwn()
{
    QTemporaryDir one;
    QTemporaryDir two;
    SingleInstance a(one.path());
    SingleInstance b(two.path());
    QCOMPARE(a.claim(), SingleInstance::Claim::First);
    QCOMPARE(b.claim(), SingleInstance::Claim::First);
    QVERIFY(SingleInstance::serverName(one.path()) != SingleInstance::serverName(two.path()));
}

void TestSingleInstance::aFolderWhoseProgramEndedStartsAgain()
{
    QTemporaryDir dir;
    {
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
    }
    SingleInstance again(dir.path());
    QCOMPARE(again.claim(), SingleInstance::Claim::First);
}

void TestSingleInstance::aLockLeftByADeadProcessIsTakenOver()
{
    QTemporaryDir dir;
    // A lock file naming a process that has ended, as a crash leaves it: a child that took the lock and was
    // killed before it could let go.
    QProcess child;
    child.start(u"sh"_s, {u"-c"_s, u"sleep 30"_s});
    QVERIFY(child.waitForStarted());
    const qint64 deadPid = child.processId();
    child.kill();
    QVERIFY(child.waitForFinished());
    QFile lock(QDir(dir.path()).filePath(u"velmora.lock"_s));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    SingleInstance instance(dir.path());
    QCOMPARE(instance.claim(), SingleInstance::Claim::First);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
