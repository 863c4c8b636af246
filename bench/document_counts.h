#pragma once

#include <vector>

// The collection sizes to measure: `--documents=N` (repeatable) on the command
// line, taken out of argv before the benchmark library sees it; the defaults
// otherwise. Smoke runs pass a small N to stay fast.
std::vector<int> documentCounts(int& argc, char** argv, const std::vector<int>& defaults);
