#pragma once

#include "models/settable_metadata.h"

// Functions on upload metadata.
class MySettableMetadata {
public:
    // New metadata holding only the receiver's content type; uploads are
    // started with it.
    static SettableMetadata copyWith(const SettableMetadata& metadata) { return {metadata.contentType, {}}; }
};
