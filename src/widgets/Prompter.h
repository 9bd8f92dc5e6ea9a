#pragma once

#include <QString>

class QDialog;
class QUrl;
class QWidget;

namespace strativa {

// The one seam for everything that waits on the user: message boxes, confirmations, file dialogs
// and modal dialogs. Windows receive it through their constructors and never call QMessageBox or
// QFileDialog themselves, so tests can answer from a script.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Notices with an OK button; title empty means the application name.
    virtual void inform(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    virtual void warn(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    virtual void error(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text, const QString& title = {}) = 0;

    // File dialogs; an empty result means the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;

    // Shows a dialog modally and returns its result code (QDialog::Accepted / Rejected).
    virtual int runModal(QDialog* dialog) = 0;

    // Hands a link (a DOI's page) to the desktop's browser; false when nothing took it.
    virtual bool openLink(QWidget* parent, const QUrl& url) = 0;
};

// The real prompter: QMessageBox, QFileDialog and QDialog::exec().
class WidgetPrompter final : public Prompter {
public:
    void inform(QWidget* parent, const QString& text, const QString& title = {}) override;
    void warn(QWidget* parent, const QString& text, const QString& title = {}) override;
    void error(QWidget* parent, const QString& text, const QString& title = {}) override;
    bool confirm(QWidget* parent, const QString& text, const QString& title = {}) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    int runModal(QDialog* dialog) override;
    bool openLink(QWidget* parent, const QUrl& url) override;
};

} // namespace strativa
