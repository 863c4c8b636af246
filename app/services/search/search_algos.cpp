/*
 * Scores a fuzzy match in one pass over the text, without backtracking. The latest matched letter
 * is held as a candidate and its bonus is added only when the pattern moves on or the text ends,
 * so a later equal letter can still replace it. Pattern "ab" on "a_b" gives 10 for the start, -1
 * for "_" and 10 for the letter after the separator: 19.
 */
#include "services/search/search_algos.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kAdjacencyBonus = 5;
constexpr int kSeparatorBonus = 10;
constexpr int kCaseChangeBonus = 10;
constexpr int kLeadingLetterPenalty = -3;
constexpr int kMaxLeadingLetterPenalty = -9;
constexpr int kUnmatchedLetterPenalty = -1;

bool sameIgnoringCase(QChar a, QChar b) {
    return a.toLower() == b.toLower();
}

}  // namespace

SeachResulte SearchAlgos::fuzzyMatch(const QString& pattern, const QString& text) {
    int score = 0;
    qsizetype patternIndex = 0;
    bool prevMatched = false;
    bool prevLower = false;
    bool prevSeparator = true;  // the text's start counts as after a separator

    // The text character that is to stand for the current pattern character;
    // a later equal character may still take its place with a better score.
    std::optional<QChar> bestLetter;
    int bestLetterScore = 0;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const std::optional<QChar> p =
            patternIndex < pattern.size() ? std::optional<QChar>(pattern.at(patternIndex)) : std::nullopt;
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();

        const bool nextMatch = p && sameIgnoringCase(*p, c);
        const bool rematch = bestLetter && sameIgnoringCase(*bestLetter, c);
        const bool advanced = nextMatch && bestLetter;
        const bool patternRepeat = bestLetter && p && sameIgnoringCase(*bestLetter, *p);
        // The held letter's bonus is settled once the next pattern letter is found. It is also
        // settled when the pattern repeats the letter, as in "oo", since the next "o" must then
        // count as a new match.
        if (advanced || patternRepeat) {
            score += bestLetterScore;
            bestLetter.reset();
            bestLetterScore = 0;
        }

        if (nextMatch || rematch) {
            // Charged once, at the first match: index 2 costs -6, index 3 and beyond -9, on top of
            // -1 for each letter skipped before it.
            if (patternIndex == 0)
                score += int(std::max<qsizetype>(kLeadingLetterPenalty * i, kMaxLeadingLetterPenalty));

            int newScore = 0;
            if (prevMatched) newScore += kAdjacencyBonus;
            if (prevSeparator) newScore += kSeparatorBonus;
            // Comparing the two cases leaves out digits and signs, which equal their own upper
            // case.
            if (prevLower && c == upper && lower != upper) newScore += kCaseChangeBonus;

            if (nextMatch) ++patternIndex;

            // With no letter held the score to beat is 0, so equality must pass or a match without
            // a bonus would never be held. On a tie the later letter wins.
            if (newScore >= bestLetterScore) {
                // The earlier candidate is skipped for this better one.
                if (bestLetter) score += kUnmatchedLetterPenalty;
                bestLetter = c;
                bestLetterScore = newScore;
            }
            prevMatched = true;
        } else {
            score += kUnmatchedLetterPenalty;
            prevMatched = false;
        }

        prevLower = c == lower && lower != upper;
        prevSeparator = c == u'_' || c == u' ';
    }

    if (bestLetter) score += bestLetterScore;
    // An empty pattern matches every text, at -1 for each character.
    return {.matched = patternIndex == pattern.size(), .score = score};
}
