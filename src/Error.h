#pragma once

#include <QString>
#include <stdexcept>

namespace strativa {

// The one exception type of the program: a failure with a message a user can read.
// Engine failures carry the engine's own message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace strativa
