#pragma once

// Counts what goes over the wire to a PostgreSQL server: every libpq call that sends a statement
// (a round trip) and every row that comes back, for all callers in the process.
namespace strativa::bench {

long libpqRoundTrips();
long libpqRowsFetched();

} // namespace strativa::bench
