#pragma once

#include "widgets/Prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace strativa::test {

// A prompter for tests: records every message and answers from queues. An unexpected question
// or dialog fails loudly (answers No / Rejected and is recorded) instead of blocking.
class ScriptedPrompter final : public Prompter {
public:
    enum class Kind { Information, Warning, Error, Confirm, OpenFile, SaveFile, Folder, Modal, Link };
    struct Message {
        Kind kind;
        QString text; // message text, dialog title, or the link opened
        QString title;
    };

    // Answers, used in order.
    QQueue<bool> confirmAnswers;
    QQueue<QString> fileAnswers; // for openFile, saveFile and chooseFolder ("" = cancel)
    // Each runModal call takes the next handler; it may act on the dialog (fill fields, click
    // buttons) and returns the result code. With none queued the dialog is rejected.
    QQueue<std::function<int(QDialog*)>> modalHandlers;

    QList<Message> messages;

    void inform(QWidget*, const QString& text, const QString& title = {}) override;
    void warn(QWidget*, const QString& text, const QString& title = {}) override;
    void error(QWidget*, const QString& text, const QString& title = {}) override;
    bool confirm(QWidget*, const QString& text, const QString& title = {}) override;
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(QWidget*, const QString& title, const QString& folder) override;
    int runModal(QDialog* dialog) override;
    // Records the link (never opens a browser) and says it was opened.
    bool openLink(QWidget*, const QUrl& url) override;

    // The texts of the recorded messages of one kind, in order.
    QStringList texts(Kind kind) const;
    QStringList allTexts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }
};

} // namespace strativa::test
