#pragma once

// A small file system of its own for a test: a tmpfs mounted on a temporary folder, which can be made read-only or
// filled to the last byte. The tests run as root here, and root ignores file modes: a read-only mount and a full
// disk refuse even root, as they refuse SQLite. Where mounting is not allowed, isMounted() is false and the test
// skips with that reason.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

class SmallFileSystem final
{
public:
    explicit SmallFileSystem(const QString &size = QStringLiteral("2m"))
        : m_options(QStringLiteral("size=%1,mode=0755").arg(size).toUtf8())
    {
        if (!m_dir.isValid())
            return;
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, m_options.constData()) == 0;
        if (!m_mounted)
            m_problem = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNotMounted() const { return QStringLiteral("cannot mount a tmpfs here: ") + m_problem; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Nothing on it can be written from now on; every file must be closed for writing first.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       m_options.constData()) == 0;
    }

    // Fills the disk with a file of its own until not one more byte fits.
    void fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("\0", 1) == 1) {
        }
    }
    void makeRoom() { QFile::remove(filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    bool m_mounted = false;
    QString m_problem;
};

// One file made read-only in a folder that stays writable: the file bound onto itself, read-only.
class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_bound = ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_bound)
            m_readOnly = ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFile()
    {
        if (m_bound)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
    QByteArray m_path;
    bool m_bound = false;
    bool m_readOnly = false;
};

} // namespace testsupport
