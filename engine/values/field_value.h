#pragma once

#include <QMetaType>

namespace engine {

// A marker written in place of a field's value that the database resolves
// when it applies the write. Each marker has a kind; the server's own time is
// the only one so far.
class FieldValue {
public:
    enum class Kind { ServerTimestamp };

    // QVariant needs a default; it is the server-time marker.
    FieldValue() = default;
    static FieldValue serverTimestamp() { return FieldValue(Kind::ServerTimestamp); }

    Kind kind() const { return kind_; }

    bool operator==(const FieldValue& other) const = default;

private:
    explicit FieldValue(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::ServerTimestamp;
};

}  // namespace engine

Q_DECLARE_METATYPE(engine::FieldValue)
