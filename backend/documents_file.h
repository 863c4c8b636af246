#pragma once

namespace backend {

// The name of the documents database in the back end's data folder, beside
// the accounts: the accounts reach the user profiles through it.
inline constexpr char documentsFileName[] = "documents.sqlite";

}  // namespace backend
