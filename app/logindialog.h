#pragma once

#include "ui/windowplacement.h"

#include <QDialog>
#include <QLatin1StringView>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;

namespace feed {
class HttpClient;
struct HttpResponse;
} // namespace feed

// The object names of the login dialog's controls: tests, screen-reader names and saved settings use them.
namespace app::logindialog {
inline constexpr QLatin1StringView window{"loginDialog"};
inline constexpr QLatin1StringView userName{"userName"};
inline constexpr QLatin1StringView password{"password"};
inline constexpr QLatin1StringView login{"login"};
inline constexpr QLatin1StringView cancel{"cancel"};
inline constexpr QLatin1StringView waiting{"loginWaiting"};
} // namespace app::logindialog

namespace app {

// The member login: one GET of login.php; only the answer "Success!" lets the program go on. While it waits the
// window says so, and Cancel, Escape and closing the window end the request and the program.
class LoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginDialog)

public:
    LoginDialog(feed::HttpClient &http, QString serverBaseUrl, QWidget *parent = nullptr);

    // The dialog opens where it was left last, and is remembered there from now on.
    void rememberPlacement(std::unique_ptr<QSettings> settings);

    // The longest the login waits for its complete answer; past it, the login fails as a connection failure.
    static constexpr int deadlineMs = 30'000;

    bool loggedIn() const { return m_loggedIn; }
    // The user name exactly as typed, set on "Success!".
    QString memberName() const { return m_memberName; }

    void onLoginClicked();
    void onCancelClicked();

    // What the trimmed answer body means.
    enum class Answer
    {
        Success,
        WrongCredentials,
        Other
    };
    static Answer classifyAnswer(const QString &trimmedBody);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *setupFields();
    QLayout *setupButtons();
    void setButtonsEnabled(bool enabled);
    void setWaiting(bool waiting);
    // The answer to the login request, or nothing when the request failed and the dialog has ended.
    std::optional<feed::HttpResponse> request(const QString &name);
    // Logs in as the name sent, or says why not and lets the user try again.
    void handleAnswer(const QString &trimmedBody, const QString &sentName);

    feed::HttpClient &m_http;
    QString m_serverBaseUrl;
    QString m_memberName;
    bool m_loggedIn = false;
    bool m_requesting = false;
    bool m_cancelled = false; // the user ended the waiting request
    ui::WindowPlacement m_placement{*this};

    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_waiting = nullptr;
};

} // namespace app
