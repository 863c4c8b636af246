#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

// One release number: major.minor.patch+build. Reading a text never fails:
// whatever cannot be read counts as 0, so a published version that is
// missing or damaged never asks for an update.
class VersionParser {
public:
    VersionParser() = default;
    VersionParser(qint64 major, qint64 minor, qint64 patch, qint64 build)
        : major_(major), minor_(minor), patch_(patch), build_(build) {}

    // Parts are split at "."; the third gives the patch before its first "+"
    // and the build after its last one (both from the same text when it has
    // none). Every digit of a part counts, joined in order ("3-beta2" is 32);
    // a part without digits, or beyond 64 bits, is 0. Parts after the third
    // are ignored.
    static VersionParser fromString(const QString& text);

    qint64 major() const { return major_; }
    qint64 minor() const { return minor_; }
    qint64 patch() const { return patch_; }
    qint64 build() const { return build_; }

    // "1.2.3+4".
    QString toString() const;
    // The same release with patch and build 0: what decides whether an
    // update is required rather than offered.
    VersionParser toMinor() const { return {major_, minor_, 0, 0}; }

    // Strictly lower, number by number from major to build.
    bool isLower(const VersionParser& other) const;
    bool operator<(const VersionParser& other) const { return isLower(other); }
    bool operator==(const VersionParser& other) const = default;

private:
    qint64 major_ = 0;
    qint64 minor_ = 0;
    qint64 patch_ = 0;
    qint64 build_ = 0;
};

// The same as VersionParser::fromString, for code that reads a text.
inline VersionParser parseVersion(const QString& text) {
    return VersionParser::fromString(text);
}

size_t qHash(const VersionParser& version, size_t seed = 0) noexcept;
