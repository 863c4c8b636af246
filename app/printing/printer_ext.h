#pragma once

#include <optional>

#include "printing/printer.h"

class PrinterExt {
public:
    // The same printer in every field the platform reports, flags included;
    // false for none.
    static bool compare(const Printer& printer, const std::optional<Printer>& other) {
        return other && printer == *other;
    }
};
