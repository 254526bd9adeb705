#include "app/logindialog.h"

#include "feed/httpclient.h"
#include "ui/accessiblenames.h"
#include "ui/messagebox.h"
#include "feed/records.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

LoginDialog::LoginDialog(feed::HttpClient &http, QString serverBaseUrl, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_http(http),
      m_serverBaseUrl(std::move(serverBaseUrl))
{
    setObjectName(QStringLiteral("loginform"));
    setWindowTitle(QStringLiteral("Member Login"));
    setupControls();
    ui::a11y::nameLoginWindow(*this);
    setFixedSize(269, 138);

    connect(m_sButton1, &QPushButton::clicked, this, &LoginDialog::sButton1Click);
    connect(m_sButton2, &QPushButton::clicked, this, &LoginDialog::sButton2Click);
}

void LoginDialog::setupControls()
{
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *fields = new QGridLayout(panel);
    fields->setContentsMargins(10, 8, 10, 8);
    fields->setVerticalSpacing(6);

    QFont bold = font();
    bold.setBold(true);
    m_label1 = new QLabel(QStringLiteral("Username:"), panel);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(bold);
    m_edit1 = new QLineEdit(panel);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_label2 = new QLabel(QStringLiteral("Password:"), panel);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(bold);
    m_edit2 = new QLineEdit(panel);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setEchoMode(QLineEdit::Password);
    m_edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    m_label1->setBuddy(m_edit1);
    m_label2->setBuddy(m_edit2);
    fields->addWidget(m_label1, 0, 0);
    fields->addWidget(m_edit1, 0, 1);
    fields->addWidget(m_label2, 1, 0);
    fields->addWidget(m_edit2, 1, 1);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    m_sButton1 = new QPushButton(QStringLiteral("Login"), this);
    m_sButton1->setObjectName(QStringLiteral("sButton1"));
    m_sButton1->setDefault(true); // Enter presses Login
    m_sButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    m_sButton2->setObjectName(QStringLiteral("sButton2"));
    m_sButton2->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sButton1);
    buttons->addWidget(m_sButton2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(panel);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    setTabOrder(m_edit1, m_edit2);
    setTabOrder(m_edit2, m_sButton1);
    setTabOrder(m_sButton1, m_sButton2);
    m_edit1->setFocus();
}

void LoginDialog::setButtonsEnabled(bool enabled)
{
    m_sButton1->setEnabled(enabled);
    m_sButton2->setEnabled(enabled);
}

LoginDialog::Answer LoginDialog::classifyAnswer(const QString &trimmedBody)
{
    if (trimmedBody == u"Success!")
        return Answer::Success;
    if (trimmedBody == u"Fail!")
        return Answer::WrongCredentials;
    return Answer::Other;
}

void LoginDialog::sButton1Click()
{
    if (m_requesting || !m_sButton1->isEnabled())
        return;
    setButtonsEnabled(false);
    m_requesting = true;

    // The texts go exactly as typed, percent-encoded so that any character reaches the server unchanged.
    const QString name = m_edit1->text();
    feed::HttpResponse response;
    try {
        const QUrl url = feed::buildRequestUrl(
            m_serverBaseUrl, QStringLiteral("login.php"),
            {{QStringLiteral("username"), name}, {QStringLiteral("password"), m_edit2->text()}});
        response = m_http.get(url);
    } catch (...) {
        m_requesting = false;
        ui::MessageBox::error(QStringLiteral("Connection error: Can not connect to data server!"), this);
        done(QDialog::Rejected);
        return;
    }
    m_requesting = false;

    if (response.kind == feed::HttpResponse::Kind::ErrorStatus) {
        ui::MessageBox::plain(QStringLiteral("Login Failed!"), this);
        setButtonsEnabled(true);
        return;
    }
    const QString body = feed::trimControls(feed::decodeBody(response.body, response.contentType)).toString();
    switch (classifyAnswer(body)) {
    case Answer::Success:
        m_memberName = name;
        m_loggedIn = true;
        done(QDialog::Accepted); // the buttons stay disabled
        return;
    case Answer::WrongCredentials:
        ui::MessageBox::plain(QStringLiteral("Your username or password was incorrect!"), this);
        break;
    case Answer::Other:
        ui::MessageBox::plain(body, this);
        break;
    }
    setButtonsEnabled(true);
}

void LoginDialog::sButton2Click()
{
    if (!m_sButton2->isEnabled())
        return;
    done(QDialog::Rejected);
}

void LoginDialog::reject()
{
    // Escape presses Cancel, which is disabled while a request runs.
    sButton2Click();
}

void LoginDialog::closeEvent(QCloseEvent *event)
{
    if (m_requesting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace app
