#pragma once

// What the phone-code button shows.
enum class ShowType {
    // A small icon, a gap of 10 and the chosen country's flag.
    flag,
};
