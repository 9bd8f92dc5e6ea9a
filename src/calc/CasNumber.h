#pragma once

#include <QString>

namespace strativa {

// A CAS registry number: 2 to 7 digits, a hyphen, 2 digits, a hyphen and the check digit
// ("7439-92-1"). The check digit is the sum of the other digits, each times its place counted
// from the right starting at 1, modulo 10. Blanks around the text are ignored.
struct CasCheck {
    QString number;   // the trimmed text
    QString what;     // what is wrong; empty when valid
    QString problem;  // "position N: " + what (1 = the first character of number); empty when valid
    int position = 0; // the position the problem is at; 0 when valid

    bool valid() const { return problem.isEmpty(); }
};

CasCheck checkCasNumber(const QString& text);

// Whether text (trimmed) is a CAS number with a correct check digit.
bool isValidCasNumber(const QString& text);

// The check digit the other digits of a well-formed number call for; -1 when text is not of the form.
int casCheckDigit(const QString& text);

} // namespace strativa
