#pragma once

#include <QStringList>
#include <optional>

// The render program splits its renders over several processes of itself:
// a screen waits mostly for its window to settle, so a few at once keep the
// cores busy and the whole catalogue takes minutes, not a quarter of an hour.

// Which share of the renders one process makes: those whose place in the
// whole list gives `index` when divided by `count`.
struct ScreenShard {
    int index = 0;
    int count = 1;
    bool holds(qsizetype renderIndex) const { return renderIndex % count == index; }
    // "K/N" with 0 <= K < N; nullopt for anything else.
    static std::optional<ScreenShard> parse(const QString& text);
};

// Runs this program once per shard with `arguments` and "--shard K/N", all
// at once, each in a temporary home folder of its own, passes
// their lines on, and gives the exit code: 0 when every shard rendered
// without findings.
int renderInShards(const QString& program, const QString& outDir, const QStringList& arguments, int jobs);
