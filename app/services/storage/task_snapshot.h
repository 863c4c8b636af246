/*
 * Holds one moment of an upload as a plain value that compares field by field.
 */
#pragma once

#include <QtGlobal>

enum class TaskState { running, success, error };

// Where an upload stands.
struct TaskSnapshot {
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
    TaskState state = TaskState::running;
    bool operator==(const TaskSnapshot&) const = default;
};
