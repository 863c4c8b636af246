#include "shared/forms/email_address.h"

#include <QList>
#include <QRegularExpression>

namespace {

bool emailIsDomainEdge(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0xA0;
}

bool emailIsDomainLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || c >= 0xA0;
}

bool emailIsDomainInner(char32_t c) {
    return emailIsDomainEdge(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool emailIsLocalPart(const QString& local) {
    // Neither pattern nests ambiguous repeats, so a long refused text costs
    // linear time.
    static const QRegularExpression dotAtom(
        QStringLiteral("^[a-z0-9!#$%&'*+\\-/=?^_`{|}~\\x{A0}-\\x{10FFFF}]+(?:\\.[a-z0-9!#$%&'*+\\-/"
                       "=?^_`{|}~\\x{A0}-\\x{10FFFF}]+)*$"));
    static const QRegularExpression quoted(QStringLiteral("^\"(?:[^\"\\\\\\r\\n]|\\\\[^\\r\\n])*\"$"));
    return dotAtom.match(local).hasMatch() || quoted.match(local).hasMatch();
}

// Labels may hold dots, so "labels each followed by a dot, then the last
// label" comes down to: every character allowed, an edge character first, a
// letter last, and some dot with an edge character before it and a letter
// after it. Checked in one pass instead of a backtracking pattern.
bool emailIsDomain(const QString& domain) {
    const QList<uint> chars = domain.toUcs4();
    if (chars.size() < 3) return false;
    for (const uint c : chars)
        if (!emailIsDomainInner(c)) return false;
    if (!emailIsDomainEdge(chars.first()) || !emailIsDomainLetter(chars.last())) return false;
    for (qsizetype i = 1; i + 1 < chars.size(); ++i)
        if (chars[i] == '.' && emailIsDomainEdge(chars[i - 1]) && emailIsDomainLetter(chars[i + 1]))
            return true;
    return false;
}

}  // namespace

bool EmailAddress::isValid(const QString& text) {
    const QString lower = text.toLower();
    // A domain never holds "@"; a quoted local part may.
    const qsizetype at = lower.lastIndexOf(u'@');
    if (at <= 0) return false;
    return emailIsLocalPart(lower.left(at)) && emailIsDomain(lower.mid(at + 1));
}
