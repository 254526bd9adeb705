#pragma once

#include "ui/windowplacement.h"

#include <QDialog>
#include <QLatin1StringView>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
class QSettings;

namespace feed {
class HttpClient;
} // namespace feed

// The object names of the login dialog's controls: tests, screen-reader names and saved settings use them.
namespace app::logindialog {
inline constexpr QLatin1StringView window{"loginDialog"};
inline constexpr QLatin1StringView userName{"userName"};
inline constexpr QLatin1StringView password{"password"};
inline constexpr QLatin1StringView login{"login"};
inline constexpr QLatin1StringView cancel{"cancel"};
} // namespace app::logindialog

namespace app {

// The member login: one GET of login.php; only the answer "Success!" lets the program go on.
class LoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginDialog)

public:
    LoginDialog(feed::HttpClient &http, QString serverBaseUrl, QWidget *parent = nullptr);

    // The dialog opens where it was left last, and is remembered there from now on.
    void rememberPlacement(std::unique_ptr<QSettings> settings);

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
    // Logs in as the name sent, or says why not and lets the user try again.
    void handleAnswer(const QString &trimmedBody, const QString &sentName);

    feed::HttpClient &m_http;
    QString m_serverBaseUrl;
    QString m_memberName;
    bool m_loggedIn = false;
    bool m_requesting = false;
    ui::WindowPlacement m_placement{*this};

    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace app
