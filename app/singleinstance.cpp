#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace app {

namespace {

const QByteArray ComeForward = QByteArrayLiteral("come-forward\n");
constexpr int SocketWaitMs = 2000;

QString lockPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("velmora.lock"));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(QDir(dataFolder).absolutePath())), m_lock(lockPath(m_folder))
{
    // A lock left by a program that has ended (a crash, a kill) is taken over at once: the process it names is
    // gone, whatever the file's age.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answerLaterStart);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataFolder)
{
    const QByteArray folder = QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("velmora-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::Claim SingleInstance::claim()
{
    if (!QDir().mkpath(m_folder)) {
        m_error = QCoreApplication::translate("app::SingleInstance", "Cannot make the data folder %1")
                      .arg(QDir::toNativeSeparators(m_folder));
        return Claim::Failed;
    }
    const QString name = serverName(m_folder);
    if (m_lock.tryLock(0)) {
        // The lock is ours, so a socket left under the name is a dead program's.
        QLocalServer::removeServer(name);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(name); // without it, later starts still stop at the lock; they just cannot raise us
        return Claim::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_error = QCoreApplication::translate("app::SingleInstance", "Cannot lock the data folder %1")
                      .arg(QDir::toNativeSeparators(m_folder));

        return Claim::Failed;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(SocketWaitMs)) {
        socket.write(ComeForward);
        socket.waitForBytesWritten(SocketWaitMs);
        socket.disconnectFromServer();
    }
    return Claim::AlreadyRunning;
}

void SingleInstance::answerLaterStart()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->readAll().contains(ComeForward.trimmed()))
                return;
            if (m_raise)
                m_raise();
        });
    }
}

void bringForward(QWidget *window)
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace app
