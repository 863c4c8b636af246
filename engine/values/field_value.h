#pragma once

#include <QMetaType>
#include <QVariant>

namespace engine {

// A marker written in place of a field's value that the database resolves
// when it applies the write: the server's own time, an increment of what is
// stored, or the removal of the field.
class FieldValue {
public:
    enum class Kind { ServerTimestamp, Increment, Delete };

    // QVariant needs a default; it is the server-time marker.
    FieldValue() = default;
    static FieldValue serverTimestamp() { return FieldValue(Kind::ServerTimestamp, {}); }
    // Adds to the stored number (0 when there is none); an integer step on an
    // integer stays an integer.
    static FieldValue increment(qlonglong by) { return FieldValue(Kind::Increment, QVariant(by)); }
    static FieldValue increment(double by) { return FieldValue(Kind::Increment, QVariant(by)); }
    static FieldValue deleteField() { return FieldValue(Kind::Delete, {}); }

    Kind kind() const { return kind_; }
    // The step of an increment.
    QVariant operand() const { return operand_; }

    bool operator==(const FieldValue& other) const {
        return kind_ == other.kind_ && operand_ == other.operand_;
    }

private:
    FieldValue(Kind kind, QVariant operand) : kind_(kind), operand_(std::move(operand)) {}

    Kind kind_ = Kind::ServerTimestamp;
    QVariant operand_;
};

}  // namespace engine

Q_DECLARE_METATYPE(engine::FieldValue)
