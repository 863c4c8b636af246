#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace backend {
class PostgresConnection;
}

namespace testing {

// A PostgreSQL cluster of the test program's own, in a folder of the system's
// temporary folder, reached through a Unix socket in that folder only: the
// packaged cluster is never touched. Durability is off, as tests need none.
// As root the cluster runs as the user postgres, which initdb insists on.
// A test that starts one holds CTest's "postgres" lock (tavok_add_test's
// POSTGRES option), so clusters of two programs do not share the cores.
class PrivatePostgres {
public:
    // The program's cluster: started on first use, stopped and its folder
    // removed when the program ends, also through an uncaught exception
    // (not when it is killed). Throws std::runtime_error with initdb's or
    // the server's words when it cannot start.
    static PrivatePostgres& shared();

    // Lets `fill` lay what every database should start with (a schema) in
    // the template the databases copy. Call it before the first
    // newDatabase(); `fill` closes its connections before it returns, since
    // a template in use cannot be copied.
    void prepareTemplate(const std::function<void(const QString& conninfo)>& fill);
    // A database of its own for one test function, copied from the
    // template; its connection string.
    QString newDatabase();
    // Drops the databases newDatabase() made, closing what is still
    // connected to them; for a test program's cleanup(). Each is several
    // megabytes of files: dropped soon, they mostly never reach the disk.
    void dropDatabases();
    // The connection string of a database of the cluster.
    QString conninfo(const QString& database) const;

private:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    void start();
    void stop() noexcept;
    // Runs one of PostgreSQL's programs, as postgres when we are root.
    // Throws with its output when it fails.
    void run(const QString& program, const QStringList& arguments) const;
    QString path(const QString& relative) const { return folder_.filePath(relative); }

    QTemporaryDir folder_;
    QString programs_;
    std::unique_ptr<backend::PostgresConnection> admin_;
    int databases_ = 0;
    QStringList undropped_;
};

}  // namespace testing
