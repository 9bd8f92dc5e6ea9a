#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace strativa {

class Prompter;

// File > "Open Server Database...": a PostgreSQL server given by its parts (host, port, database,
// user, SSL mode) or as a pasted URI / service=NAME. Test tries the connection. No password is
// asked for here: libpq finds it, or the program asks when the server wants one.
class ServerDatabaseDialog final : public QDialog {
    Q_OBJECT
public:
    ServerDatabaseDialog(Prompter& prompter, QWidget* parent = nullptr);

    // Open: the database must hold Strativa's tables. Target: the database the tables are made in
    // or copied to (Save Database As, a new database), so Test only connects and says whether it
    // is empty. okText, when given, names the command on the OK button.
    enum class Purpose { Open, Target };
    void setPurpose(Purpose purpose, const QString& title, const QString& okText = {});

    // The location the user gave: the pasted URI when there is one, otherwise a URI of the parts.
    QString location() const;
    void setLocation(const QString& location);
    // The password given when Test asked for one, so the command does not ask again (this run only).
    const QString& password() const { return password_; }

    QLineEdit* edtHost;
    QSpinBox* edtPort;
    QLineEdit* edtDatabase;
    QLineEdit* edtUser;
    QComboBox* cboSslMode;
    QLineEdit* edtUri;
    QPushButton* btnTest;

private:
    void test();
    void testTarget();

    Prompter& prompter_;
    Purpose purpose_ = Purpose::Open;
    QString password_;
    QPushButton* okButton_ = nullptr;
};

// Asks for the password of a server location, masked. Returns false when the user cancels.
// The password is kept by the caller for this run only.
bool askServerPassword(Prompter& prompter, QWidget* parent, const QString& location, QString& password);

} // namespace strativa

namespace strativa {

class Database;

// Opens db; while its server asks for a password that libpq did not find, asks for one (masked)
// and tries again. The password stays in db for this run only. Throws what open() throws, or
// the password refusal when the user cancels.
void openAskingPassword(Database& db, Prompter& prompter, QWidget* parent);

// Runs step with password; while the server of location asks for one that libpq did not find,
// asks the user (masked) and runs step again. password keeps what was given, for this run only.
void withServerPassword(Prompter& prompter, QWidget* parent, const QString& location, QString& password,
                        const std::function<void(const QString&)>& step);

} // namespace strativa
