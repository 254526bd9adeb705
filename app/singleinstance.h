#pragma once

// One program per data folder. Two programs on the same local database would each keep their own idea of the
// journal (one purges the trades the other can still undo), so a second start on the same folder brings the
// running program's window forward and ends, as desktop password managers do.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace app {

class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim
    {
        First,          // this process is the folder's program
        AlreadyRunning, // another one is; it has been asked to come forward
        Failed          // the folder cannot be locked (see errorText())
    };
    Claim claim();
    QString errorText() const { return m_error; }

    // What the folder's program does when a later start asks it to come forward: the login dialog while it is
    // open, the main window afterwards.
    void setRaiser(std::function<void()> raise) { m_raise = std::move(raise); }

    // The name the local socket is known by: the same for every start on the same folder, and per user.
    static QString serverName(const QString &dataFolder);

private:
    void answerLaterStart();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
    std::function<void()> m_raise;
    QString m_error;
};

// Brings a window forward: shown, restored if minimised, raised and given the focus.
void bringForward(QWidget *window);

} // namespace app
