/*
 * Collects the location of a PostgreSQL database and tests connections to it, asking for a
 * password only when the server demands one. location() prefers a pasted URI and otherwise builds
 * one from the parts. With Purpose::Open, Test opens a separate probe Database; with
 * Purpose::Target, it only checks whether the target holds tables. Any password typed during Test
 * is kept in password_ for the command that follows. openAskingPassword and withServerPassword
 * both retry their step after each PasswordRequired, asking through askServerPassword, until the
 * step succeeds or the user cancels.
 */
#include "ServerDatabaseDialog.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/ServerDatabase.h"
#include "widgets/BusyCursor.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace strativa {

namespace {

// A connection test's step; its failure is shown as "The connection failed: " and the reason.
bool tryConnection(Prompter& prompter, QWidget* parent, const std::function<void()>& step)
{
    // Returns false when step throws, after the handler has shown the prefixed message, so callers
    // simply stop.
    return guarded(step, [&](const QString& message) {
        prompter.error(parent, QStringLiteral("The connection failed: %1").arg(message));
    });
}

} // namespace

ServerDatabaseDialog::ServerDatabaseDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("ServerDatabaseDialog"));
    setWindowTitle(QStringLiteral("Open Server Database"));
    edtHost = new QLineEdit(this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtHost->setPlaceholderText(QStringLiteral("localhost"));
    edtPort = new QSpinBox(this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setRange(1, 65535);
    // 5432 is PostgreSQL's default port; the range covers the valid TCP ports.
    edtPort->setValue(5432);
    edtDatabase = new QLineEdit(this);
    edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    cboSslMode = new QComboBox(this);
    cboSslMode->setObjectName(QStringLiteral("cboSslMode"));
    cboSslMode->addItems({QStringLiteral("prefer"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                          QStringLiteral("verify-full"), QStringLiteral("disable")});
    edtUri = new QLineEdit(this);
    edtUri->setObjectName(QStringLiteral("edtUri"));
    edtUri->setPlaceholderText(QStringLiteral("postgresql://user@host:5432/database or service=NAME"));
    edtUri->setMinimumWidth(360);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Host:"), edtHost);
    form->addRow(QStringLiteral("&Port:"), edtPort);
    form->addRow(QStringLiteral("&Database:"), edtDatabase);
    form->addRow(QStringLiteral("&User:"), edtUser);
    form->addRow(QStringLiteral("&SSL mode:"), cboSslMode);
    form->addRow(QStringLiteral("or &URI:"), edtUri);
    auto* note =
        new QLabel(QStringLiteral("Passwords come from ~/.pgpass or a service file; when the server asks "
                                  "for one that is not there, Strativa asks and keeps it until it closes."),
                   this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    // Test stands apart from the buttons that close the dialog.
    btnTest = new QPushButton(QStringLiteral("&Test"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnTest->setAutoDefault(false);
    connect(btnTest, &QPushButton::clicked, this, &ServerDatabaseDialog::test);
    // OK runs these checks instead of accepting directly. It needs a database name or a URI, and a
    // non-empty URI must pass isServerLocation. On failure the dialog stays open with focus on the
    // field to correct.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (edtUri->text().trimmed().isEmpty() && edtDatabase->text().trimmed().isEmpty()) {
            prompter_.warn(this, QStringLiteral("Give a database name or a URI."));
            edtDatabase->setFocus();
            return;
        }
        if (!edtUri->text().trimmed().isEmpty() && !isServerLocation(edtUri->text())) {
            prompter_.warn(this, QStringLiteral("The URI must begin with postgresql:// or be service=NAME."));
            edtUri->setFocus();
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnTest);
    bar->addStretch(1);
    bar->addWidget(buttons);
    layout->addLayout(bar);

    // A URI names the whole connection: the parts are not used while one is given.
    connect(edtUri, &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool parts = text.trimmed().isEmpty();
        for (QWidget* w : {static_cast<QWidget*>(edtHost), static_cast<QWidget*>(edtPort),
                           static_cast<QWidget*>(edtDatabase), static_cast<QWidget*>(edtUser),
                           static_cast<QWidget*>(cboSslMode)})
            w->setEnabled(parts);
    });
}

QString ServerDatabaseDialog::location() const
{
    // A trimmed URI wins outright. Otherwise a blank host becomes localhost, so an empty host,
    // port 5432 and database geo build serverLocation("localhost", 5432, "geo", ...).
    const QString uri = edtUri->text().trimmed();
    if (!uri.isEmpty())
        return uri;
    const QString host = edtHost->text().trimmed();
    return serverLocation(host.isEmpty() ? QStringLiteral("localhost") : host, edtPort->value(),
                          edtDatabase->text().trimmed(), edtUser->text().trimmed(),
                          cboSslMode->currentText());
}

void ServerDatabaseDialog::setLocation(const QString& location)
{
    // Only server locations are shown, and without their password. Any other location leaves the
    // fields as they are.
    if (isServerLocation(location))
        edtUri->setText(locationWithoutPassword(location));
}

void ServerDatabaseDialog::setPurpose(Purpose purpose, const QString& title, const QString& okText)
{
    purpose_ = purpose;
    setWindowTitle(title);
    // An empty okText keeps the button's standard label.
    if (!okText.isEmpty())
        okButton_->setText(okText);
}

void ServerDatabaseDialog::test()
{
    // This is the same emptiness check as OK, so Test never tries a location that has neither a
    // database nor a URI.
    if (edtUri->text().trimmed().isEmpty() && edtDatabase->text().trimmed().isEmpty()) {
        prompter_.warn(this, QStringLiteral("Give a database name or a URI."));
        return;
    }
    if (purpose_ == Purpose::Target) {
        testTarget();
        return;
    }
    // The test uses a separate Database object, named for the test. It is closed at once, and only
    // its password is kept, so the command does not ask for it again.
    Database probe(QStringLiteral("strativa-test-connection"));
    if (!tryConnection(prompter_, this, [&] {
            probe.setPath(location());
            BusyCursor busy;
            openAskingPassword(probe, prompter_, this);
        }))
        return;
    probe.close();
    password_ = probe.password();
    prompter_.inform(this,
                     QStringLiteral("The connection works: %1 is a Strativa database.").arg(probe.path()));
}

void ServerDatabaseDialog::testTarget()
{
    const QString target = location();
    // Works on a copy of password_ and stores it back only when the step succeeds, so a failed or
    // cancelled test keeps the earlier password.
    QString password = password_;
    bool hasTables = false;
    if (!tryConnection(prompter_, this, [&] {
            BusyCursor busy;
            withServerPassword(prompter_, this, target, password,
                               [&](const QString& pw) { hasTables = serverDatabaseHasTables(target, pw); });
        }))
        return;
    password_ = password;
    const QString shown = locationWithoutPassword(target);
    // A target that already holds tables is reported as a warning rather than as an empty
    // database.
    if (hasTables)
        prompter_.warn(this, QStringLiteral("The connection works, but %1 already holds tables.").arg(shown));
    else
        prompter_.inform(this, QStringLiteral("The connection works: %1 is empty.").arg(shown));
}

bool askServerPassword(Prompter& prompter, QWidget* parent, const QString& location, QString& password)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(QStringLiteral("Server Password"));
    // Wide enough for a whole server location on one or two lines.
    dialog.setMinimumWidth(420);
    auto* label =
        new QLabel(QStringLiteral("Password for %1:").arg(locationWithoutPassword(location)), &dialog);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("edtPassword"));
    edit->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (prompter.runModal(&dialog) != QDialog::Accepted)
        return false;
    // On cancel, password is left untouched. On OK, whatever was typed is stored, even an empty
    // string.
    password = edit->text();
    return true;
}

void openAskingPassword(Database& db, Prompter& prompter, QWidget* parent)
{
    // Loops until open() succeeds. Each PasswordRequired asks again, so if the server refuses a
    // wrong password the same way, the user is prompted once more. Cancelling rethrows the
    // PasswordRequired, and any other exception leaves the loop at once.
    for (;;) {
        try {
            db.open();
            return;
        } catch (const PasswordRequired&) {
            QString password;
            if (!askServerPassword(prompter, parent, db.path(), password))
                throw;
            db.setPassword(password);
        }
    }
}

void withServerPassword(Prompter& prompter, QWidget* parent, const QString& location, QString& password,
                        const std::function<void(const QString&)>& step)
{
    // step gets the current password on each try. askServerPassword writes a new one into the
    // caller's variable, so the caller keeps the last one given.
    for (;;) {
        try {
            step(password);
            return;
        } catch (const PasswordRequired&) {
            if (!askServerPassword(prompter, parent, location, password))
                throw;
        }
    }
}

} // namespace strativa
