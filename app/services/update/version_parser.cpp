#include "services/update/version_parser.h"

#include <QStringList>
#include <array>
#include <limits>

namespace {

// Every digit of the text joined into one number; 0 without a digit or when
// the number does not fit 64 bits.
qint64 versionNumberOf(const QString& text) {
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') continue;
        const int digit = c.unicode() - u'0';
        if (value > (kLargest - digit) / 10) return 0;
        value = value * 10 + digit;
        anyDigit = true;
    }
    return anyDigit ? value : 0;
}

}  // namespace

VersionParser VersionParser::fromString(const QString& text) {
    const QStringList parts = text.split(u'.');
    const QString major = parts.value(0);
    const QString minor = parts.value(1);
    // Split only when there is a third part: without one, patch and build stay empty.
    const QStringList patchAndBuild = parts.size() > 2 ? parts[2].split(u'+') : QStringList{QString()};
    return {versionNumberOf(major), versionNumberOf(minor), versionNumberOf(patchAndBuild.first()),
            versionNumberOf(patchAndBuild.last())};
}

QString VersionParser::toString() const {
    return QStringLiteral("%1.%2.%3+%4").arg(major_).arg(minor_).arg(patch_).arg(build_);
}

bool VersionParser::isLower(const VersionParser& other) const {
    const std::array<qint64, 4> mine{major_, minor_, patch_, build_};
    const std::array<qint64, 4> theirs{other.major_, other.minor_, other.patch_, other.build_};
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i] > theirs[i]) return false;
        if (mine[i] < theirs[i]) return true;
    }
    return false;
}

size_t qHash(const VersionParser& version, size_t seed) noexcept {
    return qHash(version.major(), seed) + qHash(version.minor(), seed) + qHash(version.patch(), seed) +
           qHash(version.build(), seed);
}
