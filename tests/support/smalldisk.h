#pragma once

// A small tmpfs mounted over a folder, for tests of a full disk and of a read-only file system: the real failures,
// which file modes cannot give the tests since they run as root (root writes a file of mode 0444 all the same).
// Mounting needs that root too; where the system refuses, isMounted() is false and the test says so or injects the
// failure through SQLite instead.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk final
{
public:
    // Mounts a disk of `bytes` over `folder`, with copies of the files the folder holds: open them only after this.
    SmallDisk(const QString &folder, qint64 bytes) : m_folder(QFileInfo(folder).absoluteFilePath())
    {
        QTemporaryDir aside;
        const QStringList files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : files)
            QFile::copy(m_folder + u'/' + name, aside.filePath(name));
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!m_mounted)
            return;
        for (const QString &name : files)
            QFile::copy(aside.filePath(name), m_folder + u'/' + name);
    }
    ~SmallDisk()
    {
        // Detached at once; connections still open on it keep their files until they close.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }

    // Fills the disk with a file of its own, to the last byte; true once a write found no room.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(m_folder + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray chunk(4096, 'x');
        bool full = false;
        while (!full) {
            const ssize_t written = ::write(fd, chunk.constData(), std::size_t(chunk.size()));
            full = written < 0 && errno == ENOSPC;
            if (written < 0 && !full)
                break;
        }
        for (qsizetype size = 512; size > 0; size /= 2) { // the last part-filled page
            while (::write(fd, chunk.constData(), std::size_t(size)) > 0) {
            }
        }
        ::close(fd);
        return full;
    }

    // Remounts the disk read-only; fails while a file on it is open for writing.
    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace testsupport
