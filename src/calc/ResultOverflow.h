#pragma once

#include "Error.h"

namespace strativa {

// A calculation whose result (a converted value, a mean) lies beyond the range of numbers the
// program can represent (about 1.8E308): reported as a failure, never shown as a number.
class ResultOverflow : public Error {
public:
    using Error::Error;
};

} // namespace strativa
