#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace strativa::test {

// What one run of strativa-cli (or another program) did: its exit status (-1 when it crashed or hung) and its
// output.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs program with arguments in env (this process's environment when empty) and waits for it
// up to timeoutMs; a program that does not start has its reason in err.
CliResult runProgram(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& env = {}, const QString& workingDirectory = {},
                     int timeoutMs = 120000);

// Runs the strativa-cli built beside the test executable with arguments, in this process's
// environment plus extra; inChild runs in the child before the tool starts (resource limits).
CliResult runCli(const QStringList& arguments, const QProcessEnvironment& extra = {},
                 const std::function<void()>& inChild = {});

// The status and both outputs, for a failure message.
QString describe(const CliResult& result);

} // namespace strativa::test
