// Program start to the first painted frame: the real program up to its
// sign-in page against a bare Qt Widgets window, both started as separate
// processes on the offscreen platform.
//
// Each side runs in its own temporary home, which one untimed start warms up
// first: the embedded back end creates its files then, so the timed starts
// are warm starts, as a user's every start after the first one. Each timed
// start runs from QProcess::start() until the program's first-paint line
// arrives on its stderr; the program is then killed and reaped untimed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "bench/ratio_summary.h"

namespace {

// Longer than any start on a loaded machine; a program that says nothing by
// then is reported as failed, not timed.
constexpr int kStartTimeoutMs = 60000;

const QByteArray kAppMarker = "first page painted: ";
const QByteArray kBareMarker = "first frame painted";

// A fresh home as a user account would have it, with the deployment's
// functions on any free port so that runs never fight over one.
class StartHome {
public:
    bool prepare(QString& error) {
        if (!dir_.isValid()) return fail(error, "no temporary folder");
        if (!QDir(dir_.path()).mkpath(QStringLiteral("runtime")))
            return fail(error, "cannot make the runtime folder");
        QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile deployment(dir_.filePath(QStringLiteral("deployment.ini")));
        if (!deployment.open(QIODevice::WriteOnly) || deployment.write("[functions]\nport=0\n") < 0)
            return fail(error, "cannot write the deployment file");
        return true;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavok.page.lifecycle.debug=true"));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("APPDATA"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TAVOK_DEPLOYMENT_FILE"), dir_.filePath(QStringLiteral("deployment.ini")));
        env.insert(QStringLiteral("TAVOK_SECURE_STORAGE"), QStringLiteral("file"));
        return env;
    }

private:
    static bool fail(QString& error, const char* what) {
        error = QString::fromUtf8(what);
        return false;
    }

    QTemporaryDir dir_;
};

struct StartResult {
    std::optional<double> seconds;  // empty when the marker never came
    QByteArray markerLine;          // the whole line holding the marker
    QByteArray stderrText;          // everything read, for the error report
};

// Starts the program, reads its stderr as it arrives until a line holds the
// marker, then kills it. Only the part up to the marker is timed.
StartResult startUntilMarker(const QString& program, const QProcessEnvironment& env,
                             const QByteArray& marker) {
    StartResult result;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    qsizetype searchedUpTo = 0;
    while (clock.elapsed() < kStartTimeoutMs) {
        const qsizetype at = result.stderrText.indexOf(marker, searchedUpTo);
        if (at >= 0) {
            const qsizetype end = result.stderrText.indexOf('\n', at);
            if (end >= 0) {
                result.seconds = clock.nsecsElapsed() / 1e9;
                const qsizetype begin = result.stderrText.lastIndexOf('\n', at) + 1;
                result.markerLine = result.stderrText.mid(begin, end - begin);
                break;
            }
        } else {
            searchedUpTo = std::max<qsizetype>(0, result.stderrText.size() - marker.size());
        }
        if (process.state() == QProcess::NotRunning) break;
        if (process.waitForReadyRead(100)) result.stderrText += process.readAllStandardError();
    }
    process.kill();
    process.waitForFinished(kStartTimeoutMs);
    result.stderrText += process.readAllStandardError();
    return result;
}

// What a start must show: the bare window's line, or the real program's
// first page, which for a visitor is the sign-in page.
bool showsExpectedPage(const StartResult& result, const QByteArray& marker) {
    if (marker != kAppMarker) return true;
    return result.markerLine.endsWith(kAppMarker + "signIn");
}

QString failureText(const QString& program, const StartResult& result, const QByteArray& marker) {
    if (result.seconds)
        return QStringLiteral("%1 painted another page first: %2")
            .arg(program, QString::fromUtf8(result.markerLine));
    return QStringLiteral("%1 never wrote \"%2\"; its stderr ends with: %3")
        .arg(program, QString::fromUtf8(marker), QString::fromUtf8(result.stderrText.right(600)));
}

void timeStarts(benchmark::State& state, const QString& program, const QByteArray& marker) {
    StartHome home;
    QString error;
    if (!home.prepare(error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QProcessEnvironment env = home.environment();

    // The untimed first start, which makes the home's files.
    const StartResult warmUp = startUntilMarker(program, env, marker);
    if (!warmUp.seconds || !showsExpectedPage(warmUp, marker)) {
        state.SkipWithError(qPrintable(failureText(program, warmUp, marker)));
        return;
    }

    for (auto _ : state) {
        const StartResult start = startUntilMarker(program, env, marker);
        if (!start.seconds || !showsExpectedPage(start, marker)) {
            state.SkipWithError(qPrintable(failureText(program, start, marker)));
            break;
        }
        state.SetIterationTime(*start.seconds);
    }
}

void appSide(benchmark::State& state) {
    timeStarts(state, QStringLiteral(TAVOK_PROGRAM), kAppMarker);
}

void bareWindowSide(benchmark::State& state) {
    timeStarts(state, QStringLiteral(BARE_WINDOW_PROGRAM), kBareMarker);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("start/app", appSide)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("start/bare_window", bareWindowSide)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.printRatio("app/bare_window [warm start to first painted frame]", "start/app",
                       "start/bare_window", 2);
    benchmark::Shutdown();
    return summary.anyFailed() ? 1 : 0;
}
