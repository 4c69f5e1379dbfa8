#pragma once
// The shape of the rankings database and its upgrades. The version is kept in
// PRAGMA user_version; the first databases of the service (version 1) left it at 0.
#include "Database.h"
#include "rules/FormToken.h"

#include <optional>

namespace mirelo::ranking {

// The version this build writes and reads.
inline constexpr int kSchemaVersion = 4;

// The version of the database: 0 when it holds nothing yet.
int SchemaVersionOf(sqlite3 *db);

// The form secret a version 1 database holds, to be moved out to its own file
// before the upgrade removes it.
std::optional<Secret> SecretInDatabase(sqlite3 *db);

// Brings an empty or older database to kSchemaVersion in one transaction; throws
// StoreError for a database of a newer version, or when a step fails (which leaves
// the database as it was).
void UpgradeSchema(sqlite3 *db);

} // namespace mirelo::ranking
