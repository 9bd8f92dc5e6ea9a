#pragma once

#include "Error.h"
#include "widgets/Prompter.h"

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace strativa {

// Runs one step of a user command, so that no exception leaves the Qt slot that ran it: an Error
// (or any other exception) it throws is handed to report as its message. Returns true when the
// step ran through. The one place the program turns a failure into a message.
template <typename Report> bool guarded(const std::function<void()>& step, Report&& report)
{
    try {
        step();
        return true;
    } catch (const Error& e) {
        report(e.message());
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// As above, the message shown in the error box through the prompter (parent: the window that ran
// the command; title: the box's caption, the prompter's default when empty).
inline bool guarded(Prompter& prompter, QWidget* parent, const std::function<void()>& step,
                    const QString& title = {})
{
    return guarded(step, [&](const QString& message) { prompter.error(parent, message, title); });
}

} // namespace strativa
