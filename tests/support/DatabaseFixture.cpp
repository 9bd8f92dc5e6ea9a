/*
 * Opens a database that env makes from the empty template on engine.
 */
#include "DatabaseFixture.h"

namespace strativa::test {

DatabaseFixture::DatabaseFixture(Engine engine)
{
    db.setPath(env.database(engine));
    db.open();
}

} // namespace strativa::test
