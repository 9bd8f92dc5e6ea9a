/*
 * Implements WidgetPrompter with standard Qt message boxes and file dialogs. The message methods
 * use the given title, or the default caption from titleOr when it is empty. The file and folder
 * pickers configure a QFileDialog and hand it to pickedPath. pickedPath sizes the dialog with
 * sizeFileDialog, runs it modally and returns the first selected path, or an empty string on
 * cancel.
 */
#include "Prompter.h"

#include "WidgetFit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace strativa {

namespace {

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Strativa") : title;
}

// Shows a set-up file dialog at its fitted size; the path picked, or empty when cancelled.
QString pickedPath(QFileDialog& dialog)
{
    sizeFileDialog(&dialog);
    // A dialog that is accepted with nothing selected is treated the same as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void WidgetPrompter::inform(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox::information(parent, titleOr(title), text);
}

void WidgetPrompter::warn(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox::warning(parent, titleOr(title), text);
}

void WidgetPrompter::error(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox::critical(parent, titleOr(title), text);
}

bool WidgetPrompter::confirm(QWidget* parent, const QString& text, const QString& title)
{
    // Returns true only when the user answers Yes; any other result counts as no.
    return QMessageBox::question(parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString WidgetPrompter::openFile(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter)
{
    // The user may type a name that does not exist yet (the New commands use this dialog too).
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    return pickedPath(dialog);
}

QString WidgetPrompter::saveFile(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog itself does not ask before an existing file is chosen for overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return pickedPath(dialog);
}

QString WidgetPrompter::chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return pickedPath(dialog);
}

int WidgetPrompter::runModal(QDialog* dialog)
{
    // Returns the dialog's exec result code unchanged.
    return dialog->exec();
}

bool WidgetPrompter::openLink(QWidget*, const QUrl& url)
{
    // The parent is ignored; the result is whatever QDesktopServices reports for opening the link.
    return QDesktopServices::openUrl(url);
}

} // namespace strativa
