/*
 * Asks for a user name and password and checks them with one request per attempt. onLoginClicked
 * sends through request(), and handleAnswer turns the reply into an accepted dialog or a message
 * and another try. Events are still handled during the wait, so m_requesting guards against a
 * second request and makes Cancel, Escape and closing abort the running one. An aborted request
 * ends in request(), which closes the dialog. A connection failure also ends the dialog, while a
 * refused login leaves it open.
 */
#include "app/logindialog.h"

#include "feed/httpclient.h"
#include "feed/records.h"
#include "ui/accessiblenames.h"
#include "ui/messagebox.h"
#include "ui/widgets.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// The font is copied, made bold and set again, because a widget's font cannot be changed in place.
QLabel *makeCaption(QWidget *parent, const QString &text, QLineEdit *field)
{
    QLabel *caption = ui::makeLabel(parent, {}, text);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setBuddy(field);
    return caption;
}

// name is the fixed identifier for code; spoken is the translated text a screen reader reads.
QLineEdit *makeField(QWidget *parent, QLatin1StringView name, const QString &spoken)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(spoken);
    return field;
}

QPushButton *makeDialogButton(QWidget *parent, QLatin1StringView name, const QString &text, const QString &spoken)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(spoken);
    return button;
}

} // namespace

// The window flags ask for a title bar without the usual buttons. A close request can still come
// from the window system, and closeEvent handles it.
LoginDialog::LoginDialog(feed::HttpClient &http, QString serverBaseUrl, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_http(http),
      m_serverBaseUrl(std::move(serverBaseUrl))
{
    setObjectName(logindialog::window);
    setWindowTitle(tr("Member Login"));

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(setupFields());
    layout->addWidget(rule);
    layout->addLayout(setupButtons());

    // The widgets exist only after setupFields and setupButtons have run; before that these
    // pointers are null.
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, m_login);
    setTabOrder(m_login, m_cancel);
    m_userName->setFocus();
    ui::a11y::presentAsWindow(*this); // for its panel and rule
    // Where it opens is the dialog's own choice, until it remembers a place.
    resize(269, 138);

    connect(m_login, &QPushButton::clicked, this, &LoginDialog::onLoginClicked);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::onCancelClicked);
}

// Takes over the settings object and hands it to m_placement.
void LoginDialog::rememberPlacement(std::unique_ptr<QSettings> settings)
{
    m_placement.setSettings(std::move(settings));
}

QWidget *LoginDialog::setupFields()
{
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    m_userName = makeField(panel, logindialog::userName, tr("User name"));
    m_password = makeField(panel, logindialog::password, tr("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"

    // The fields take the room the dialog grows by.
    auto *fields = new QGridLayout(panel);
    fields->setContentsMargins(10, 8, 10, 8);
    fields->setVerticalSpacing(6);
    fields->addWidget(makeCaption(panel, tr("Username:"), m_userName), 0, 0);
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(makeCaption(panel, tr("Password:"), m_password), 1, 0);
    fields->addWidget(m_password, 1, 1);
    return panel;
}

QLayout *LoginDialog::setupButtons()
{
    m_login = makeDialogButton(this, logindialog::login, tr("Login"), tr("Log in"));
    m_login->setDefault(true); // Enter presses Login
    m_login->setToolTip(ui::keyToolTip(tr("Log in"), QKeySequence(Qt::Key_Enter)));
    m_cancel = makeDialogButton(this, logindialog::cancel, tr("Cancel"), tr("Cancel"));
    // Buttons in a dialog are auto-default unless told otherwise; without this, Cancel would
    // become the default button on getting the focus, and Enter would press it.
    m_cancel->setAutoDefault(false);
    m_cancel->setToolTip(ui::keyToolTip(tr("Cancel"), QKeySequence(Qt::Key_Escape)));

    // The wait is told in the room left of the buttons.
    m_waiting = ui::makeLabel(this, logindialog::waiting);
    m_waiting->setWordWrap(true); // the dialog keeps its size
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_waiting, 1);
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    return buttons;
}

void LoginDialog::setButtonsEnabled(bool enabled)
{
    m_login->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

// The match is exact, including case: "success!" counts as Other and is shown to the user as a
// message.
LoginDialog::Answer LoginDialog::classifyAnswer(const QString &trimmedBody)
{
    if (trimmedBody == u"Success!")
        return Answer::Success;
    if (trimmedBody == u"Fail!")
        return Answer::WrongCredentials;
    return Answer::Other;
}

void LoginDialog::setWaiting(bool waiting)
{
    // onLoginClicked, onCancelClicked and closeEvent read this flag to tell a running request from
    // an idle dialog, so every way out of request() must clear it.
    m_requesting = waiting;
    // The text takes the place of Login, which has nothing to do meanwhile; Cancel stays: it ends the wait.
    m_login->setEnabled(!waiting);
    m_login->setVisible(!waiting);
    m_waiting->setText(waiting ? tr("Connecting to the data service…") : QString());
}

void LoginDialog::onLoginClicked()
{
    // This can be called again while the request waits or after a successful login has disabled
    // the button; both calls do nothing.
    if (m_requesting || !m_login->isEnabled())
        return;
    // The field stays editable during the wait, so the name is kept here: the member name must be
    // the one that was sent, not what is typed later.
    const QString name = m_userName->text();
    const std::optional<feed::HttpResponse> response = request(name);
    if (!response)
        return;
    // An error status is no answer about the credentials, so its body is not looked at and the
    // user may try again.
    if (response->kind == feed::HttpResponse::Kind::ErrorStatus) {
        ui::MessageBox::plain(tr("Login Failed!"), this);
        setButtonsEnabled(true);
        return;
    }
    // classifyAnswer compares whole texts, so the body must be decoded and trimmed before it gets
    // there.
    handleAnswer(feed::trimControls(feed::decodeBody(response->body, response->contentType)).toString(), name);
}

// Ends in one of three ways: it returns the response, it closes the dialog silently after Cancel,
// or it shows the connection error and then closes the dialog. In the last two nothing is
// returned, and the caller must leave the dialog alone.
std::optional<feed::HttpResponse> LoginDialog::request(const QString &name)
{
    setWaiting(true);
    QString refusedRedirect;
    try {
        // The texts go exactly as typed, percent-encoded so that any character reaches the server unchanged.
        const QUrl url = feed::buildRequestUrl(
            m_serverBaseUrl, QStringLiteral("login.php"),
            {{QStringLiteral("username"), name}, {QStringLiteral("password"), m_password->text()}});
        feed::HttpResponse response = m_http.get(url, deadlineMs);
        setWaiting(false);
        return response;
    } catch (const feed::ConnectionFailure &failure) {
        // Both conditions are needed: an abort the user did not ask for is reported below like any
        // other connection failure.
        if (failure.reason() == feed::ConnectionFailure::Reason::Aborted && m_cancelled) {
            setWaiting(false);
            done(QDialog::Rejected); // Cancel during the wait ends the program, without a word
            return std::nullopt;
        }
        refusedRedirect = failure.refusedRedirect();
    } catch (...) {
    }
    // Other exceptions arrive here too, with refusedRedirect empty, and get the general message.
    // The waiting state ends before the box opens, so the dialog behind it no longer says it is
    // connecting.
    setWaiting(false);
    QString text = tr("Connection error: Can not connect to data server!");
    if (!refusedRedirect.isEmpty())
        text += u"\n\n"_s + tr("The data server's redirect was not followed: %1.").arg(refusedRedirect);
    ui::MessageBox::error(text, this);
    done(QDialog::Rejected);
    return std::nullopt;
}

void LoginDialog::handleAnswer(const QString &trimmedBody, const QString &sentName)
{
    switch (classifyAnswer(trimmedBody)) {
    case Answer::Success:
        // Name and flag are set before done(), so whoever reacts to the dialog's end can already
        // read them.
        m_memberName = sentName;
        m_loggedIn = true;
        setButtonsEnabled(false); // they stay disabled
        done(QDialog::Accepted);
        return;
    case Answer::WrongCredentials:
        ui::MessageBox::plain(tr("Your username or password was incorrect!"), this);
        break;
    case Answer::Other:
        // An answer that is neither of the two known words is shown as the server sent it, after
        // trimming, and the dialog stays open.
        ui::MessageBox::plain(trimmedBody, this);
        break;
    }
    setButtonsEnabled(true);
}

void LoginDialog::onCancelClicked()
{
    // After a successful login both buttons are disabled, so a late Escape or close cannot turn
    // the accepted result into a rejected one.
    if (!m_cancel->isEnabled())
        return;
    if (m_requesting) {
        // The waiting request ends at once; its end closes the dialog.
        m_cancelled = true;
        // The abort makes the waiting get() fail in request(), which then closes the dialog.
        // m_cancelled has to be set first, because request() reads it to tell this from a lost
        // connection.
        m_http.abort();
        return;
    }
    done(QDialog::Rejected);
}

// QDialog calls this for Escape. Its own version would hide the dialog while the request is still
// running.
void LoginDialog::reject()
{
    // Escape presses Cancel, also while a request runs.
    onCancelClicked();
}

void LoginDialog::closeEvent(QCloseEvent *event)
{
    if (m_requesting) {
        // Closing the window while waiting is Cancel; the request's end hides the window.
        event->ignore();
        // The event is refused because request() is still running on this dialog; it closes the
        // dialog once the abort has come through.
        onCancelClicked();
        return;
    }
    // For a visible dialog QDialog calls reject() here, so an idle close also goes through
    // onCancelClicked.
    QDialog::closeEvent(event);
}

} // namespace app
