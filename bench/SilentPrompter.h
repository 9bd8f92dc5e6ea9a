/*
 * Implements Prompter so a benchmark never waits on a dialog: inform, warn and error only
 * increment messages, error also printing its text to standard error; confirm answers false, the
 * file and folder choosers return an empty string, runModal returns 0 and openLink returns false.
 * A benchmark can read messages afterwards to see how many notices the code under test raised.
 */
#pragma once

#include "widgets/Prompter.h"

#include <QString>

#include <cstdio>

namespace strativa {

// Prompts would block a benchmark: messages are counted (errors also printed), questions
// answered No, dialogs cancelled.
class SilentPrompter final : public Prompter {
public:
    int messages = 0;
    void inform(QWidget*, const QString&, const QString&) override { ++messages; }
    void warn(QWidget*, const QString&, const QString&) override { ++messages; }
    void error(QWidget*, const QString& text, const QString&) override
    {
        ++messages;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    int runModal(QDialog*) override { return 0; }
    bool openLink(QWidget*, const QUrl&) override { return false; }
};

} // namespace strativa
