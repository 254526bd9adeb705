#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace feed {
class HttpClient;
} // namespace feed

namespace app {

// The member login: one GET of login.php; only the answer "Success!" lets the program go on.
class LoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginDialog)

public:
    LoginDialog(feed::HttpClient &http, QString serverBaseUrl, QWidget *parent = nullptr);

    bool loggedIn() const { return m_loggedIn; }
    // The user name exactly as typed, set on "Success!".
    QString memberName() const { return m_memberName; }

    void sButton1Click(); // Login
    void sButton2Click(); // Cancel

    // What the trimmed answer body means.
    enum class Answer { Success, WrongCredentials, Other };
    static Answer classifyAnswer(const QString &trimmedBody);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupControls();
    void setButtonsEnabled(bool enabled);
    void handleAnswer(const QString &trimmedBody);

    feed::HttpClient &m_http;
    QString m_serverBaseUrl;
    QString m_memberName;
    bool m_loggedIn = false;
    bool m_requesting = false;

    QLabel *m_label1 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QPushButton *m_sButton1 = nullptr;
    QPushButton *m_sButton2 = nullptr;
};

} // namespace app
