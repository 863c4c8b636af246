/*
 * Collects the positive sizes given by the flag, in order and with duplicates kept, while
 * compacting the other arguments to the front of argv.
 */
#include "bench/document_counts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<int> documentCounts(int& argc, char** argv, const std::vector<int>& defaults) {
    constexpr const char* kFlag = "--documents=";
    std::vector<int> counts;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) {
            // kept never passes i, so no unread argument is overwritten: in "prog --documents=100
            // --x", "--x" moves from slot 2 to slot 1.
            argv[kept++] = argv[i];
            continue;
        }
        const int count = std::atoi(argv[i] + std::strlen(kFlag));
        if (count <= 0) {
            std::fprintf(stderr, "%s needs a positive number of documents\n", kFlag);
            std::exit(2);
        }
        counts.push_back(count);
    }
    argc = kept;
    argv[argc] = nullptr;
    return counts.empty() ? defaults : counts;
}
