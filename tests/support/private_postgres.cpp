/*
 * Builds a throwaway PostgreSQL cluster with the installed initdb and pg_ctl, and hands out
 * databases copied from one template. shared() creates it on first use; a test program may then
 * fill the template once, and takes and drops databases as its tests run. The CREATE and DROP
 * statements go through admin_, which stays connected to the database "postgres". Setup problems
 * reach the caller as std::runtime_error through refuse(), while stop() only logs them.
 */
#include "tests/support/private_postgres.h"

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "backend/postgres_connection.h"

namespace testing {

namespace {

// The port only names the socket file, which lies in the cluster's own folder.
constexpr int kPort = 54329;
constexpr const char* kUser = "tavok";
constexpr const char* kTemplate = "tavok_template";
// Longer than the 60 seconds pg_ctl is given below, so pg_ctl can report a slow start itself
// before run() gives up on it.
constexpr int kProgramMilliseconds = 120000;
// A Unix socket's path holds at most this many bytes.
constexpr int kSocketPathLimit = 107;

// Decides both who owns the folders in start() and which user run() starts programs as; the two
// must agree.
bool runningAsRoot() {
    return geteuid() == 0;
}

// As it never returns, code after a check may rely on it, such as the use of `postgres` after the
// null test in start().
[[noreturn]] void refuse(const QString& reason) {
    throw std::runtime_error(QStringLiteral("The private PostgreSQL cluster: %1").arg(reason).toStdString());
}

// Empty when the file cannot be opened, as with server.log when initdb fails before any server has
// run.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// If the constructor throws, the static stays unmade and the next call tries again. The handler is
// set only after the cluster has started.
PrivatePostgres& PrivatePostgres::shared() {
    static PrivatePostgres cluster;
    // A test function that throws ends the program through std::terminate,
    // past the static destructors: the cluster is stopped on that way too.
    static const std::terminate_handler previous = std::set_terminate([] {
        // The server must stop before its folder goes, since pg_ctl finds it through the data
        // folder.
        cluster.stop();
        cluster.folder_.remove();
        if (previous) previous();
        std::abort();
    });
    return cluster;
}

// When a constructor throws, its destructor does not run, so the server is stopped here. folder_
// is already built and still removes itself.
PrivatePostgres::PrivatePostgres() : folder_(QDir::tempPath() + QStringLiteral("/tavok-pg-XXXXXX")) {
    try {
        start();
    } catch (...) {
        stop();
        throw;
    }
}

PrivatePostgres::~PrivatePostgres() {
    stop();
}

// May be called more than once, or after a start() that failed early: without postmaster.pid there
// is no server to stop.
void PrivatePostgres::stop() noexcept {
    admin_.reset();
    if (!QFile::exists(path(QStringLiteral("data/postmaster.pid")))) return;
    try {
        // "immediate" skips the closing checkpoint, which data about to be deleted does not need.
        // -w waits for the end, so the folder is not removed under a running server.
        run(programs_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), path(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}

void PrivatePostgres::start() {
    if (!folder_.isValid()) refuse(QStringLiteral("no temporary folder: %1").arg(folder_.errorString()));
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (!config.waitForFinished() || config.exitCode() != 0)
        refuse(QStringLiteral("pg_config did not run: run tools/packages.sh"));
    // pg_config ends its line with a newline, which would otherwise sit in the middle of each
    // program's path.
    programs_ = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();

    const QString socketFolder = path(QStringLiteral("socket"));
    // Counted in bytes, as the limit is. Under /tmp the path is 42 bytes long, so the temporary
    // folder's own path may take up to 69.
    if (QStringLiteral("%1/.s.PGSQL.%2").arg(socketFolder).arg(kPort).toLocal8Bit().size() > kSocketPathLimit)
        refuse(QStringLiteral("the socket's path under %1 is too long: point TMPDIR to a shorter one")
                   .arg(QDir::tempPath()));
    QDir().mkpath(socketFolder);
    if (runningAsRoot()) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) refuse(QStringLiteral("there is no user postgres: run tools/packages.sh"));
        // QTemporaryDir makes a folder only its owner can enter, so postgres needs to own it. The
        // data folder is left out because initdb creates it as postgres.
        for (const QString& folder : {folder_.path(), socketFolder})
            if (chown(folder.toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid) != 0)
                refuse(QStringLiteral("cannot hand %1 to postgres").arg(folder));
    }

    const QString data = path(QStringLiteral("data"));
    // "trust" asks for no password, so conninfo() carries none. -U names the superuser, whatever
    // system user runs the cluster. --no-locale makes sorting the same on every machine.
    run(programs_ + QStringLiteral("/initdb"),
        {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
         QLatin1String(kUser), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
         QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});

    // Nothing a test writes needs to survive a crash.
    QFile settings(data + QStringLiteral("/postgresql.conf"));
    // Appended because the last value of a setting wins over those initdb wrote. The empty
    // listen_addresses turns TCP off, and a quote in the folder's path is doubled to stay inside
    // the string.
    if (!settings.open(QIODevice::Append) ||
        settings.write(QStringLiteral("listen_addresses = ''\n"
                                      "unix_socket_directories = '%1'\n"
                                      "port = %2\n"
                                      "fsync = off\n"
                                      "synchronous_commit = off\n"
                                      "full_page_writes = off\n"
                                      "shared_buffers = 32MB\n")
                           .arg(QString(socketFolder).replace(QLatin1Char('\''), QStringLiteral("''")))
                           .arg(kPort)
                           .toUtf8()) < 0)
        refuse(QStringLiteral("cannot write %1").arg(settings.fileName()));
    // Flushes the text to disk before the server reads it; `settings` itself lives until the end
    // of the function.
    settings.close();

    // -w returns once the server takes connections, so admin_ can connect right after.
    run(programs_ + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), data, QStringLiteral("-l"), path(QStringLiteral("server.log")),
         QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});

    admin_ = std::make_unique<backend::PostgresConnection>(conninfo(QStringLiteral("postgres")));
    admin_->execScript(
        QStringLiteral("CREATE DATABASE %1").arg(QLatin1String(kTemplate)).toUtf8().constData());
}

void PrivatePostgres::run(const QString& program, const QStringList& arguments) const {
    QProcess process;
    // postgres cannot enter the build tree, and initdb and pg_ctl look
    // around the current folder.
    process.setWorkingDirectory(folder_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // "--" ends runuser's own options, so that -D and the rest go to the program.
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), program} +
                                                     arguments);
    else
        process.start(program, arguments);
    const bool finished = process.waitForFinished(kProgramMilliseconds);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return;
    if (!finished) process.kill();
    // UnknownError is QProcess's value when it saw no error itself: the program ran and its exit
    // code tells more. A timeout or a failed start is described by errorString().
    const QString why = process.error() == QProcess::UnknownError
                            ? QStringLiteral("exit code %1").arg(process.exitCode())
                            : process.errorString();
    refuse(QStringLiteral("%1 %2 failed (%3):\n%4\n%5")
               .arg(program, arguments.join(QLatin1Char(' ')), why, QString::fromLocal8Bit(process.readAll()),
                    readAll(path(QStringLiteral("server.log")))));
}

// libpq takes a host that begins with a slash as a socket folder; the port then picks the file in
// it.
QString PrivatePostgres::conninfo(const QString& database) const {
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(path(QStringLiteral("socket")))
        .arg(kPort)
        .arg(QLatin1String(kUser), database);
}

// databases_ is not lowered by dropDatabases(), so this refuses even after all databases are
// dropped.
void PrivatePostgres::prepareTemplate(const std::function<void(const QString& conninfo)>& fill) {
    if (databases_ > 0) refuse(QStringLiteral("the template is filled before the first database is made"));
    fill(conninfo(QLatin1String(kTemplate)));
}

// Numbers are not reused: after tavok_test_1 is dropped, the next is tavok_test_2.
QString PrivatePostgres::newDatabase() {
    // CREATE DATABASE takes no parameters; the name is ours.
    const QString name = QStringLiteral("tavok_test_%1").arg(++databases_);
    admin_->execScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                           .arg(name, QLatin1String(kTemplate))
                           .toUtf8()
                           .constData());
    undropped_.append(name);
    return conninfo(name);
}

// Each name leaves the list before its DROP runs. FORCE ends open sessions, which would otherwise
// make the DROP fail.
void PrivatePostgres::dropDatabases() {
    while (!undropped_.isEmpty())
        admin_->execScript(
            QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(undropped_.takeLast()).toUtf8().constData());
}

}  // namespace testing
