/*
 * A prompter that records every call in messages, in call order, and answers from queues that the
 * test fills beforehand. Questions take the next confirm answer, the three file dialogs share one
 * queue of paths, and each modal dialog is handed to the next queued handler. When a queue is
 * empty the answer is No, an empty path or Rejected, so a test that doesn't expect a prompt gets a
 * recorded refusal instead of a blocked run. texts and allTexts read the record back.
 */
#include "ScriptedPrompter.h"

#include <QDialog>
#include <QUrl>

namespace strativa::test {

void ScriptedPrompter::inform(QWidget*, const QString& text, const QString& title)
{
    messages.append({Kind::Information, text, title});
}

void ScriptedPrompter::warn(QWidget*, const QString& text, const QString& title)
{
    messages.append({Kind::Warning, text, title});
}

void ScriptedPrompter::error(QWidget*, const QString& text, const QString& title)
{
    messages.append({Kind::Error, text, title});
}

bool ScriptedPrompter::confirm(QWidget*, const QString& text, const QString& title)
{
    messages.append({Kind::Confirm, text, title});
    // An empty queue answers No, so an unexpected question gets a recorded refusal and nothing
    // waits.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QString ScriptedPrompter::openFile(QWidget*, const QString& title, const QString&, const QString&)
{
    messages.append({Kind::OpenFile, title, {}});
    // openFile, saveFile and chooseFolder all take from the same fileAnswers queue in call order,
    // so a test queues their paths in the order the window asks for them.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompter::saveFile(QWidget*, const QString& title, const QString&, const QString&)
{
    messages.append({Kind::SaveFile, title, {}});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompter::chooseFolder(QWidget*, const QString& title, const QString&)
{
    messages.append({Kind::Folder, title, {}});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

int ScriptedPrompter::runModal(QDialog* dialog)
{
    // A modal dialog is recorded by its window title and its object name; the object name goes in
    // the title field.
    messages.append({Kind::Modal, dialog->windowTitle(), dialog->objectName()});
    if (modalHandlers.isEmpty())
        return QDialog::Rejected;
    // The handler's return value becomes runModal's result, as if the dialog's exec had returned
    // it.
    return modalHandlers.dequeue()(dialog);
}

bool ScriptedPrompter::openLink(QWidget*, const QUrl& url)
{
    messages.append({Kind::Link, url.toString(QUrl::FullyEncoded), {}});
    return true;
}

// Keeps the order in which the messages were recorded.
QStringList ScriptedPrompter::texts(Kind kind) const
{
    QStringList result;
    for (const Message& m : messages) {
        if (m.kind == kind)
            result << m.text;
    }
    return result;
}

QStringList ScriptedPrompter::allTexts() const
{
    QStringList result;
    for (const Message& m : messages)
        result << m.text;
    return result;
}

} // namespace strativa::test
