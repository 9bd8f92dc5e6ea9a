#pragma once

#include "Error.h"

#include <QString>
#include <QTest>
#include <functional>

namespace strativa::test {

// Runs call and checks that it throws an Error with exactly message; no error fails the case.
inline void expectError(const std::function<void()>& call, const QString& message)
{
    try {
        call();
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.message(), message);
    }
}

} // namespace strativa::test
