#pragma once

#include "Error.h"
#include "app/Prompter.h"

#include <functional>

class QWidget;

namespace strativa {

// Runs one step of a user command. An Error it throws is shown in the error box through the
// prompter (parent: the window that ran the command) instead of leaving the slot. Returns true
// when the step ran through.
inline bool guarded(Prompter& prompter, QWidget* parent, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const Error& e) {
        prompter.error(parent, e.message());
        return false;
    }
}

} // namespace strativa
