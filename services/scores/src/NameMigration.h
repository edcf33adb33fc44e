#pragma once
// Brings the names of a board made under older name rules up to today's: each stored name is
// normalised and given today's keys (its case-folded confusable skeleton and the case-folded
// skeleton of the name as written, each unique in the table).
// A name today's rules refuse, or one that now looks like an older player's, becomes
// "Rider <id>" so that no two players on the board look alike. Runs once per database (a
// version row records it), in one transaction, under a lock when instances start together.
#include <string>

namespace scores {

// `database` as in Config::database. Throws StoreError when the database cannot be changed.
void migrateNames(const std::string& database);

}  // namespace scores
