#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace engine::db {

enum class WriteKind {
    Set,     // replace the document
    Merge,   // set, merging nested maps key by key into what is stored
    Update,  // keys are field paths ("address.city"); the document must exist
    Delete,
};

struct Write {
    WriteKind kind = WriteKind::Set;
    QString path;  // a document path
    QVariantMap data;
    // Field paths and the values they must hold in the stored document when
    // the batch commits; otherwise the whole batch fails (failed-precondition).
    // Lets a client act only on the state it saw.
    QVariantMap precondition{};
};

// Writes that commit together or not at all.
using Batch = QList<Write>;

}  // namespace engine::db
