#pragma once

#include "TestEnvironment.h"

#include "data/Database.h"

namespace strativa::test {

// A test's own environment and an open database made from the empty template on the running
// case's engine (addEngineRows). The database closes before the environment removes it.
struct DatabaseFixture {
    explicit DatabaseFixture(Engine engine = currentEngine());

    TestEnvironment env;
    Database db;
};

} // namespace strativa::test
