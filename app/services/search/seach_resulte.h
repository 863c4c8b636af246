#pragma once

// How well a typed pattern matches a text (see SearchAlgos::fuzzyMatch).
struct SeachResulte {
    // Every character of the pattern was found, in order.
    bool matched = false;
    // Higher is better; may be negative.
    int score = 0;

    bool operator==(const SeachResulte&) const = default;
};
