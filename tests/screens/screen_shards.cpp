/*
 * Splits a render run over child processes of the same program and merges their reports. The
 * parent starts all the shards before it waits for one, each with its own home folder and output
 * file, then reads the files in shard order. Each child gets its share as "K/N", which parse turns
 * back into a ScreenShard. The children's summary lines are added up into one, and their other
 * lines are passed on as they are.
 */
#include "tests/screens/screen_shards.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <vector>

std::optional<ScreenShard> ScreenShard::parse(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const ScreenShard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    // The pattern admits no sign, so the index needs just an upper bound: 3/4 passes, 4/4 and 0/0
    // do not. A count of zero would also make holds() divide by zero.
    if (shard.count < 1 || shard.index >= shard.count) return std::nullopt;
    return shard;
}

int renderInShards(const QString& program, const QString& outDir, const QStringList& arguments, int jobs) {
    QTextStream out(stdout);
    // Declared before the processes, so on an early return they are destroyed first, which kills
    // those still running, and the folder goes after them.
    const QTemporaryDir homes;
    if (!homes.isValid()) {
        out << "cannot make a temporary folder: " << homes.errorString() << '\n';
        return 2;
    }
    std::vector<std::unique_ptr<QProcess>> shards;
    for (int index = 0; index < jobs; ++index) {
        // Settings, caches and key store apart: the shards run side by side.
        const QString home = homes.filePath(QStringLiteral("shard-%1").arg(index));
        // Starts from the parent's environment, so the children also get the QT_QPA_PLATFORM that
        // main may have set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        if (!QDir().mkpath(home)) {
            out << "cannot make the folder " << home << '\n';
            return 2;
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        // Into a file, so no shard waits on a full pipe while another is read.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(home + QStringLiteral("/output.txt"));
        // The shard option goes before the entry names, because main stops reading options at the
        // first argument without a dash.
        process->start(
            program,
            QStringList{outDir, QStringLiteral("--shard"), QStringLiteral("%1/%2").arg(index).arg(jobs)}
                << arguments);
        shards.push_back(std::move(process));
    }

    // Must match the closing line main prints: "12 renders in /tmp/out, 3 findings" adds 12 and 3
    // to the totals. If that wording changes, the line is passed on as text and the totals stay
    // too low.
    static const QRegularExpression summary(QStringLiteral("^(\\d+) renders in .*, (\\d+) findings$"));
    int renders = 0, findings = 0, worst = 0;
    for (std::size_t index = 0; index < shards.size(); ++index) {
        QProcess& shard = *shards[index];
        // No time limit: the test runner ends a render run that hangs.
        shard.waitForFinished(-1);
        // One that never started counts as failed, not as a shard with no renders.
        const bool ended =
            shard.error() != QProcess::FailedToStart && shard.exitStatus() == QProcess::NormalExit;
        // 2 is also what main returns when it cannot set up, while 0 and 1 mean a finished run
        // without or with findings.
        const int code = ended ? shard.exitCode() : 2;
        QFile output(homes.filePath(QStringLiteral("shard-%1/output.txt").arg(index)));
        (void)output.open(QIODevice::ReadOnly);
        for (const QString& line : QString::fromUtf8(output.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = summary.match(line);
            if (match.hasMatch()) {
                renders += match.captured(1).toInt();
                findings += match.captured(2).toInt();
            } else {
                out << line << '\n';
            }
        }
        if (!ended || (code != 0 && code != 1))
            out << "shard " << index << '/' << jobs
                << " failed: " << (ended ? QStringLiteral("exit code %1").arg(code) : shard.errorString())
                << '\n';
        // The highest code wins: shards ending with 0, 2 and 1 give 2.
        worst = std::max(worst, code);
    }
    out << renders << " renders in " << QDir(outDir).absolutePath() << ", " << findings << " findings\n";
    return worst;
}
