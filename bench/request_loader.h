#pragma once

#include "backend/document_store.h"

// Fills the requests collection with `count` generated requests, committed in
// large batches so that 100,000 documents take seconds, not minutes.
void loadRequests(backend::DocumentStore& store, int count);
