#pragma once

struct sqlite3;

namespace backend {

// SQL functions the aggregate statements compute with, inside SQLite, so no
// document is decoded into values:
//   stored_number(data, 'a.b'): the number at a field path of a stored
//     document, an SQL integer for an integer and a real for a double; NULL
//     when the field is missing or holds anything else (sum and avg skip it).
//   stored_text(data, 'a.b'): the text at a field path; NULL when the field
//     is missing or holds anything else.
//   stored_span(data, 'from', 'to'): the microseconds from the timestamp at
//     one field path to the timestamp at another; NULL unless both are
//     timestamps.
//   minor_units(number, decimals): the number as a whole count of minor
//     units (see minorUnitsOf); NULL stays NULL, and an amount beyond 64
//     bits fails the statement rather than be added wrong.
//   bucket_of(key, boundaries, width): the index i of the bucket
//     [boundary i, boundary i + 1) holding a sort key, where `boundaries` is
//     the ascending keys, each `width` bytes long, one after another; NULL
//     when the key falls in none.
void registerAggregateFunctions(sqlite3* db);

}  // namespace backend
