/*
 * Runs PostgresConnection and PostgresTransaction against a real PostgreSQL server and checks
 * values, errors, isolation and notifications as the server reports them. The template is prepared
 * once, then each test function, and each row of its data table, gets a new database whose
 * connection string is kept in conninfo_. Test bodies open their own connections from that string,
 * several at once where one session must observe or disturb another. Tables and functions a test
 * needs are created in its body, since nothing carries over from the row before.
 */
#include <poll.h>
#include <QtTest>
#include <bit>
#include <cmath>
#include <limits>

#include "backend/postgres_connection.h"
#include "tests/support/private_postgres.h"

using backend::Isolation;
using backend::PostgresConnection;
using backend::PostgresError;
using backend::PostgresTransaction;
using engine::db::DatabaseError;
using engine::db::ErrorCode;
using testing::PrivatePostgres;

namespace {

// Same type and same value; doubles bit for bit, so -0.0 and NaN count.
bool sameValue(const QVariant& actual, const QVariant& expected) {
    // QVariant's own comparison converts between number types, so a qlonglong 42 would equal a
    // double 42.0. Comparing the types first makes a wrongly typed result fail.
    if (actual.typeId() != expected.typeId()) return false;
    if (expected.typeId() == QMetaType::Double)
        return std::bit_cast<quint64>(actual.toDouble()) == std::bit_cast<quint64>(expected.toDouble());
    return actual == expected;
}

QString describe(const QVariant& value) {
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), value.toString());
}

// The code and SQLSTATE a call fails with, or empty strings when it succeeds.
template <class F>
std::pair<QString, QString> failureOf(F call) {
    // Only PostgresError is turned into a pair. Another exception passes through and fails the
    // test instead of looking like an expected error.
    try {
        call();
    } catch (const PostgresError& error) {
        return {error.codeName(), error.sqlState()};
    }
    return {};
}

// Must match the name in the CREATE FUNCTION script of statesTellARaceFromAFault, which spells it
// out again.
const QString kStateFunction = QStringLiteral("raise_state");

}  // namespace

// The connection the PostgreSQL store and its tests build on: values travel
// as bound data whatever they hold, errors tell a race from a fault, and
// notifications reach other connections.
class PostgresConnectionTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init(). The connection is local to the callback and so ends with
    // it, which matters because PostgreSQL refuses to copy a database that other sessions are
    // still using.
    void initTestCase() {
        PrivatePostgres::shared().prepareTemplate([](const QString& conninfo) {
            PostgresConnection connection(conninfo);
            connection.execScript("CREATE TABLE laid_by_template (note text)");
        });
    }

    // Qt Test calls init() and cleanup() around every data row, not just every function, so each
    // row can create a table called t or keys without meeting the one from the row before.
    void init() { conninfo_ = PrivatePostgres::shared().newDatabase(); }
    void cleanup() { PrivatePostgres::shared().dropDatabases(); }

    void boundValuesComeBackAsSent_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QVariant>("expected");
        // For values expected back unchanged in type and content. A row whose type changes on the
        // way is added by hand, such as "int as int8" below.
        const auto same = [](const char* tag, const char* column, const QVariant& value) {
            QTest::newRow(tag) << QString::fromLatin1(column) << value << value;
        };
        // Empty but not null: it has to come back as a text of length zero, not as SQL NULL.
        same("empty text", "text", QString(""));
        same("non-ASCII text", "text", QStringLiteral(u"Extincteur à poudre — طفاية حريق 🧯"));
        // Pasted into the INSERT, the quote and bracket would close the literal and the rest would
        // drop t; the SELECT that follows would then fail.
        same("statement breaker", "text", QStringLiteral("'); DROP TABLE t; --"));
        same("quotes and backslashes", "text", QStringLiteral("it's \"quoted\" \\' \\\\ $1 $$ E'\\x00'"));
        // The length is given because a QByteArray built from a plain char pointer stops at the
        // first zero byte, which here is the very first one.
        same("bytes with 0x00 and 0xff", "bytea", QByteArray("\x00\xff\x01'\\\x00", 6));
        same("empty bytes", "bytea", QByteArray(""));
        same("largest int8", "int8", qlonglong(std::numeric_limits<qint64>::max()));
        same("smallest int8", "int8", qlonglong(std::numeric_limits<qint64>::min()));
        same("minus one", "int8", qlonglong(-1));
        // An int is sent but an int8 column reads back as qlonglong, so the expected value has the
        // wider type; sameValue would reject an int.
        QTest::newRow("int as int8") << QStringLiteral("int8") << QVariant(int(-42))
                                     << QVariant(qlonglong(-42));
        same("tenth", "float8", 0.1);
        same("negative zero", "float8", -0.0);
        same("smallest subnormal", "float8", std::numeric_limits<double>::denorm_min());
        same("largest double", "float8", std::numeric_limits<double>::max());
        same("negative infinity", "float8", -std::numeric_limits<double>::infinity());
        same("NaN", "float8", std::numeric_limits<double>::quiet_NaN());
        same("true", "bool", true);
        same("false", "bool", false);
        // An invalid QVariant stands for NULL in both directions. Each column type gets a row,
        // because a NULL parameter carries no type of its own to go by.
        for (const char* column : {"text", "bytea", "int8", "float8", "bool"})
            QTest::newRow(qPrintable(QStringLiteral("NULL %1").arg(QLatin1String(column))))
                << QString::fromLatin1(column) << QVariant() << QVariant();
    }
    // Each value is stored through a parameter and read back from the table,
    // which is still there with that one row: nothing of a value ran as SQL.
    void boundValuesComeBackAsSent() {
        QFETCH(QString, column);
        QFETCH(QVariant, sent);
        QFETCH(QVariant, expected);
        PostgresConnection connection(conninfo_);
        // A parameter can stand for a value but not for a type name, so the column type is put
        // into the text. It comes only from the table of rows above.
        connection.execScript(QStringLiteral("CREATE TABLE t (v %1)").arg(column).toUtf8().constData());
        connection.exec("INSERT INTO t (v) VALUES ($1)", {sent});
        const auto stored = connection.exec("SELECT v FROM t");
        QCOMPARE(stored.rows(), 1);
        // Checked apart from the value, so that an empty text and a NULL cannot be taken for each
        // other.
        QCOMPARE(stored.isNull(0, 0), !expected.isValid());
        const QVariant read = stored.value(0, 0);
        QVERIFY2(sameValue(read, expected), qPrintable(describe(read)));
        // The value as PostgreSQL holds it, not only as it came back.
        if (column == QLatin1String("text") && sent.isValid())
            QCOMPARE(connection.exec("SELECT octet_length(v) FROM t").integer(0, 0),
                     sent.toString().toUtf8().size());
    }

    // Statements are prepared per set of parameter types: the same text
    // serves a text, an integer and a NULL in turn.
    void oneTextServesParametersOfEveryType() {
        // In a bare SELECT $1 nothing but the parameter settles the type. A statement remembered
        // by its text alone would keep the type of the first call and misread the integer of the
        // second. The last call returns to text, to show that the calls between did not disturb
        // the first statement.
        PostgresConnection connection(conninfo_);
        const std::string echo = "SELECT $1";
        QCOMPARE(connection.exec(echo, {QStringLiteral("forty-two")}).value(0, 0),
                 QVariant(QStringLiteral("forty-two")));
        // sameValue is needed here, since a plain QVariant comparison would also accept 42 as a
        // double.
        QVERIFY(sameValue(connection.exec(echo, {qlonglong(42)}).value(0, 0), qlonglong(42)));
        QVERIFY(connection.exec(echo, {QVariant()}).isNull(0, 0));
        QCOMPARE(connection.exec(echo, {QStringLiteral("again")}).value(0, 0),
                 QVariant(QStringLiteral("again")));
    }

    void integersOfEveryWidthAndWholeNumerics_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<qlonglong>("expected");
        // The parameter is sent as a wider integer and narrowed by the cast, so what is tested is
        // reading a two-byte result. -32768 is the smallest value it can hold.
        QTest::newRow("int2") << "SELECT CAST($1 AS smallint)" << QVariantList{-32768} << qlonglong(-32768);
        QTest::newRow("int4") << "SELECT CAST($1 AS integer)" << QVariantList{2147483647}
                              << qlonglong(2147483647);
        // PostgreSQL gives the sum of int8 values as numeric, so this row covers a whole numeric
        // that is read as an integer: 123456789012 - 12 = 123456789000.
        QTest::newRow("sum of int8") << "SELECT sum(v) FROM (VALUES ($1), ($2)) AS s(v)"
                                     << QVariantList{qlonglong(123456789012), qlonglong(-12)}
                                     << qlonglong(123456789000);
        // The magnitude, 9223372036854775808, is one more than the largest qlonglong. Building the
        // positive number first and negating it afterwards would overflow.
        QTest::newRow("smallest int8 as numeric")
            << "SELECT CAST(CAST($1 AS bigint) AS numeric)"
            << QVariantList{std::numeric_limits<qlonglong>::min()} << std::numeric_limits<qlonglong>::min();
    }
    void integersOfEveryWidthAndWholeNumerics() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(qlonglong, expected);
        PostgresConnection connection(conninfo_);
        const auto result = connection.exec(sql.toStdString(), params);
        // integer() and value() are both checked, since a caller may use either and they must
        // agree on the number.
        QCOMPARE(result.integer(0, 0), expected);
        QVERIFY(sameValue(result.value(0, 0), expected));
    }

    void numericsBecomeIntegersOrDoubles_data() {
        // The rule these rows pin down: a numeric with no scale that fits in 64 bits becomes a
        // qlonglong, and any other becomes a double.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QVariant>("expected");
        const QString sum = QStringLiteral("SELECT sum(v) FROM (VALUES ($1), ($2)) AS s(v)");
        const QString cast = QStringLiteral("SELECT CAST($1 AS numeric)");
        const qlonglong largest = std::numeric_limits<qlonglong>::max();
        QTest::newRow("sum of zeros")
            << sum << QVariantList{qlonglong(0), qlonglong(0)} << QVariant(qlonglong(0));
        // 9223372036854775807 + 1 is 2 to the power 63, which a double holds exactly, so the
        // comparison bit for bit is fair.
        QTest::newRow("sum beyond int8")
            << sum << QVariantList{largest, qlonglong(1)} << QVariant(9223372036854775808.0);
        // PostgreSQL keeps a numeric in groups of four decimal digits and drops zero groups at the
        // end. 100000000 is the single group 1 standing two places up, 1 x 10000 x 10000, and the
        // dropped groups must be counted back in.
        QTest::newRow("whole with zero groups")
            << cast << QVariantList{QStringLiteral("100000000")} << QVariant(qlonglong(100000000));
        QTest::newRow("twenty digits") << cast << QVariantList{QStringLiteral("-12345678901234567890")}
                                       << QVariant(-12345678901234567890.0);
        QTest::newRow("average with a fraction") << "SELECT avg(v) FROM (VALUES ($1), ($2)) AS s(v)"
                                                 << QVariantList{qlonglong(1), qlonglong(2)} << QVariant(1.5);
        // avg() has a scale: a whole average is a double all the same.
        QTest::newRow("whole average") << "SELECT avg(v) FROM (VALUES ($1), ($2)) AS s(v)"
                                       << QVariantList{qlonglong(2), qlonglong(4)} << QVariant(3.0);
        // Here the groups missing are at the front: 0.00001 is the group 1000 in the second place
        // after the point, 1000 / 100000000. The sign must survive as well.
        QTest::newRow("small fraction")
            << cast << QVariantList{QStringLiteral("-0.00001")} << QVariant(-0.00001);
        // The groups are 1 and 2345 before the point, then 0678 and 9000 after it, so a group's
        // leading zero and the padding of the last group both count.
        QTest::newRow("fraction beside integer")
            << cast << QVariantList{QStringLiteral("12345.06789")} << QVariant(12345.06789);
        QTest::newRow("NaN") << cast << QVariantList{QStringLiteral("NaN")}
                             << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinity") << cast << QVariantList{QStringLiteral("-Infinity")}
                                  << QVariant(-std::numeric_limits<double>::infinity());
    }
    void numericsBecomeIntegersOrDoubles() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QVariant, expected);
        PostgresConnection connection(conninfo_);
        const auto result = connection.exec(sql.toStdString(), params);
        const QVariant read = result.value(0, 0);
        QVERIFY2(sameValue(read, expected), qPrintable(describe(read)));
        // real() has to give a double even where value() gives an integer: the row with 100000000
        // reads as a qlonglong above and as 100000000.0 here.
        QVERIFY(sameValue(result.real(0, 0), expected.toDouble()));
    }

    // The accessors do not convert: each row reads a value through one that does not fit it and
    // expects an Internal error rather than a best effort.
    void readingAColumnAsAnotherTypeIsRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("read");
        QTest::newRow("int8 as text") << "SELECT $1" << QVariantList{qlonglong(1)} << "text";
        QTest::newRow("text as integer") << "SELECT $1" << QVariantList{QStringLiteral("1")} << "integer";
        QTest::newRow("bytea as text") << "SELECT $1" << QVariantList{QByteArray("a")} << "text";
        QTest::newRow("text as bytes") << "SELECT $1" << QVariantList{QStringLiteral("a")} << "bytes";
        QTest::newRow("int8 as real") << "SELECT $1" << QVariantList{qlonglong(1)} << "real";
        // text() does not pass a NULL off as an empty string, so callers must ask isNull() before
        // they read a column that may hold one.
        QTest::newRow("NULL as text") << "SELECT CAST($1 AS text)" << QVariantList{QVariant()} << "text";
        QTest::newRow("fraction as integer")
            << "SELECT CAST($1 AS numeric)" << QVariantList{QStringLiteral("1.5")} << "integer";
        QTest::newRow("numeric beyond int8 as integer")
            << "SELECT CAST($1 AS numeric)" << QVariantList{QStringLiteral("9223372036854775808")}
            << "integer";
    }
    void readingAColumnAsAnotherTypeIsRefused() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, read);
        PostgresConnection connection(conninfo_);
        const auto result = connection.exec(sql.toStdString(), params);
        // A row names one accessor, so one of the four calls runs. If it returns, QFAIL ends the
        // test function before the catch is reached.
        try {
            if (read == QLatin1String("text")) result.text(0, 0);
            if (read == QLatin1String("bytes")) result.bytes(0, 0);
            if (read == QLatin1String("integer")) result.integer(0, 0);
            if (read == QLatin1String("real")) result.real(0, 0);
            QFAIL("the value was read");
        } catch (const DatabaseError& error) {
            QCOMPARE(error.code(), ErrorCode::Internal);
        }
    }

    void statesTellARaceFromAFault_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("code");
        // arg() replaces %1 with the function's name and leaves $1 for the bound parameter, giving
        // SELECT raise_state($1).
        const QString raise = QStringLiteral("SELECT %1($1)").arg(kStateFunction);
        // The state serves as row name, as argument to the function that raises it and as the
        // expected result, so conditions such as a full disk can be tested without causing them.
        const auto raised = [&](const char* state, const char* code) {
            QTest::newRow(state) << raise << QVariantList{QString::fromLatin1(state)}
                                 << QString::fromLatin1(state) << QString::fromLatin1(code);
        };
        raised("40001", "aborted");      // serialization failure
        raised("40P01", "aborted");      // deadlock
        raised("23505", "aborted");      // unique violation
        raised("08006", "unavailable");  // connection failure
        raised("53100", "unavailable");  // disk full
        raised("57P01", "unavailable");  // administrator shutdown
        raised("58030", "unavailable");  // I/O error
        raised("XX001", "unavailable");  // data corrupted
        raised("XX000", "internal");
        raised("23503", "internal");  // foreign key violation
        // From here on the server finds the error itself, which shows that the mapping also holds
        // for errors not raised by the helper function.
        QTest::newRow("taken key") << "INSERT INTO keys (k) VALUES ($1)"
                                   << QVariantList{QStringLiteral("taken")} << "23505"
                                   << "aborted";
        QTest::newRow("syntax error") << "SELEC $1" << QVariantList{qlonglong(1)} << "42601"
                                      << "internal";
        QTest::newRow("division by zero") << "SELECT 1 / $1" << QVariantList{qlonglong(0)} << "22012"
                                          << "internal";
        // PostgreSQL text cannot contain a NUL character. The call has to fail, not store the text
        // cut short at the NUL.
        QTest::newRow("NUL in text") << "SELECT $1" << QVariantList{QString(QChar(0))} << "22021"
                                     << "internal";
    }
    void statesTellARaceFromAFault() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, state);
        QFETCH(QString, code);
        PostgresConnection connection(conninfo_);
        connection.execScript(
            "CREATE FUNCTION raise_state(state text) RETURNS void LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'raised %', state USING ERRCODE = state; END $$;"
            "CREATE TABLE keys (k text PRIMARY KEY)");
        // Puts the key in place that the "taken key" row inserts a second time; the count at the
        // end also relies on this one row.
        connection.exec("INSERT INTO keys VALUES ($1)", {QStringLiteral("taken")});
        try {
            connection.exec(sql.toStdString(), params);
            QFAIL("the statement went through");
        } catch (const PostgresError& error) {
            QCOMPARE(error.sqlState(), state);
            QCOMPARE(error.codeName(), code);
            // libpq ends its messages with a line break. The message must arrive without it, yet
            // not be empty.
            QVERIFY2(!error.message().isEmpty() && !error.message().endsWith(QLatin1Char('\n')),
                     error.what());
        }
        // A failed statement leaves the connection usable.
        QCOMPARE(connection.exec("SELECT count(*) FROM keys").integer(0, 0), 1);
    }

    void aLostConnectionIsUnavailable() {
        PostgresConnection victim(conninfo_);
        PostgresConnection other(conninfo_);
        // Has to be read while the victim still answers, since the other connection needs it to
        // name the session.
        const qint64 pid = victim.exec("SELECT pg_backend_pid()").integer(0, 0);
        // With a timeout of 5000 ms the call waits for the session to end and returns true once it
        // has. Without the wait, the next statement could reach a server process that is still
        // running. The cast is needed because the id is bound as int8 while the function takes an
        // integer.
        QCOMPARE(other.exec("SELECT pg_terminate_backend(CAST($1 AS integer), $2)", {pid, qlonglong(5000)})
                     .value(0, 0),
                 QVariant(true));
        // Only the code is compared: which SQLSTATE accompanies a lost connection, if any, is left
        // open.
        QCOMPARE(failureOf([&] { victim.exec("SELECT 1"); }).first, QStringLiteral("unavailable"));
    }

    // Two transactions each read the row the other then writes: under
    // SERIALIZABLE the second to commit fails as a race to retry, and its
    // write is gone; under READ COMMITTED both commit.
    void crossedReadsAndWrites_data() {
        QTest::addColumn<Isolation>("isolation");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<qlonglong>("secondRow");
        QTest::newRow("serializable") << Isolation::Serializable << "aborted"
                                      << "40001" << qlonglong(0);
        // When nothing fails, failureOf returns null strings, and Qt treats those as equal to the
        // empty ones given here.
        QTest::newRow("read committed") << Isolation::ReadCommitted << ""
                                        << "" << qlonglong(1);
    }
    void crossedReadsAndWrites() {
        QFETCH(Isolation, isolation);
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(qlonglong, secondRow);
        PostgresConnection first(conninfo_);
        PostgresConnection second(conninfo_);
        first.execScript("CREATE TABLE counts (id int8 PRIMARY KEY, n int8)");
        first.exec("INSERT INTO counts VALUES ($1, 0), ($2, 0)", {1, 2});
        const std::string read = "SELECT n FROM counts WHERE id = $1";
        const std::string write = "UPDATE counts SET n = n + 1 WHERE id = $1";
        // Declared after the connections, so both transactions are destroyed first and still have
        // a connection to end themselves on.
        PostgresTransaction one(first, isolation);
        PostgresTransaction two(second, isolation);
        // Both reads come before either write is committed. Each transaction has then seen a state
        // the other changes, and no serial order explains both reads.
        first.exec(read, {2});
        second.exec(read, {1});
        first.exec(write, {1});
        one.commit();
        // PostgreSQL may report the conflict at the write or only at the commit, so both calls are
        // inside and either may fail.
        const auto failure = failureOf([&] {
            second.exec(write, {2});
            two.commit();
        });
        QCOMPARE(failure, std::make_pair(code, state));
        // A third connection sees only what was committed. Row 1 is 1 in both cases. Row 2 stays 0
        // when the second transaction failed and is 1 when it went through.
        PostgresConnection reader(conninfo_);
        QCOMPARE(reader.exec(read, {1}).integer(0, 0), 1);
        QCOMPARE(reader.exec(read, {2}).integer(0, 0), secondRow);
    }

    // Left without commit(), or committed after one of its statements
    // failed, a transaction leaves nothing behind, and the connection goes on
    // outside any transaction.
    void anUncommittedTransactionLeavesNothing_data() {
        QTest::addColumn<bool>("statementFails");
        QTest::newRow("left without commit") << false;
        QTest::newRow("committed after a failure") << true;
    }
    void anUncommittedTransactionLeavesNothing() {
        QFETCH(bool, statementFails);
        PostgresConnection connection(conninfo_);
        connection.execScript("CREATE TABLE notes (note text)");
        const std::string insert = "INSERT INTO notes VALUES ($1)";
        {
            // The block decides when the transaction ends: its destructor runs at the closing
            // brace, before the insert below, which must no longer belong to it.
            PostgresTransaction transaction(connection);
            connection.exec(insert, {QStringLiteral("in the transaction")});
            if (statementFails) {
                QCOMPARE(failureOf([&] { connection.exec("SELECT 1 / $1", {qlonglong(0)}); }).second,
                         QStringLiteral("22012"));
                // PostgreSQL answers a COMMIT in a failed transaction with a rollback and no
                // error. commit() has to report that itself, or the caller would believe the first
                // insert was kept.
                QCOMPARE(failureOf([&] { transaction.commit(); }),
                         std::make_pair(QStringLiteral("internal"), QStringLiteral("25P02")));
            }
        }
        connection.exec(insert, {QStringLiteral("after it")});
        // Reading from another connection proves that the later insert was committed; the same
        // connection would also see its own uncommitted row.
        PostgresConnection reader(conninfo_);
        const auto notes = reader.exec("SELECT note FROM notes");
        QCOMPARE(notes.rows(), 1);
        QCOMPARE(notes.text(0, 0), QStringLiteral("after it"));
    }

    void notificationsReachAListener() {
        PostgresConnection listener(conninfo_);
        PostgresConnection sender(conninfo_);
        // Not a plain identifier: the channel must arrive quoted.
        const QString channel = QStringLiteral("Documents \"changed\"; it's");
        const QString payload = QStringLiteral("stores/7 — تم");
        // Must come before the sends: PostgreSQL does not keep notifications for sessions that
        // start listening later.
        listener.listen(channel);
        const qint64 senderPid = sender.exec("SELECT pg_backend_pid()").integer(0, 0);
        // Sent first and by the same session, so if it were delivered at all it would be in the
        // list by the time the wanted one arrives, and the size check would fail.
        sender.exec("SELECT pg_notify($1, $2)",
                    {QStringLiteral("another channel"), QStringLiteral("not for us")});
        sender.exec("SELECT pg_notify($1, $2)", {channel, payload});

        std::vector<backend::PostgresNotification> received;
        QDeadlineTimer deadline(10000);
        // poll() sleeps until the socket has data or the time left runs out. Data on the socket
        // need not be a notification, so an empty result goes round again, for ten seconds at
        // most.
        while (received.empty() && !deadline.hasExpired()) {
            pollfd readable{listener.socket(), POLLIN, 0};
            ::poll(&readable, 1, int(deadline.remainingTime()));
            received = listener.takeNotifications();
        }
        QCOMPARE(received.size(), size_t(1));
        QCOMPARE(received[0].channel, channel);
        QCOMPARE(received[0].payload, payload);
        // The process id tells which session sent the notification, so a listener can recognise
        // its own.
        QCOMPARE(received[0].senderPid, senderPid);
    }

    // Each database starts as the template left it, with nothing of another
    // test function's.
    void eachDatabaseStartsAsTheTemplate() {
        PostgresConnection first(conninfo_);
        first.execScript("CREATE TABLE left_behind ()");
        first.exec("INSERT INTO laid_by_template VALUES ($1)", {QStringLiteral("only here")});
        // The first database still exists with its extra table and row when the second is made, so
        // anything shared between them would show.
        PostgresConnection second(PrivatePostgres::shared().newDatabase());
        // to_regclass returns NULL for an unknown name where a direct SELECT would raise an error,
        // so absence can be read as false.
        const std::string exists = "SELECT to_regclass($1) IS NOT NULL";
        QCOMPARE(second.exec(exists, {QStringLiteral("left_behind")}).value(0, 0), QVariant(false));
        QCOMPARE(second.exec(exists, {QStringLiteral("laid_by_template")}).value(0, 0), QVariant(true));
        QCOMPARE(second.exec("SELECT count(*) FROM laid_by_template").integer(0, 0), 0);
    }

    // The rows fail at different stages: no socket to reach, settings that cannot be parsed, and a
    // server that answers but lacks the database. Each stage words its reason differently, and
    // each wording could repeat the settings.
    void aFailedConnectionHidesThePassword_data() {
        QTest::addColumn<QString>("conninfo");
        QTest::newRow("no server there") << "host=/nonexistent-tavok port=5999 user=tavok password=secret123";
        // libpq names the socket's path, which here holds the password.
        QTest::newRow("password in the reason") << "host=/tmp/secret123 port=5999 password=secret123";
        QTest::newRow("unreadable settings") << "host=/tmp password=secret123 dbname";
        QTest::newRow("unreadable address") << "postgresql://tavok:secret123@[::1/db";
        QTest::newRow("unknown database")
            << PrivatePostgres::shared().conninfo(QStringLiteral("no_such_database")) + " password=secret123";
    }
    void aFailedConnectionHidesThePassword() {
        QFETCH(QString, conninfo);
        try {
            PostgresConnection connection(conninfo);
            QFAIL("connected");
        } catch (const DatabaseError& error) {
            // Settings that cannot be parsed count as Unavailable too, just like a server that is
            // not there.
            QCOMPARE(error.code(), ErrorCode::Unavailable);
            // what() and message() are checked separately, since either may end up in a log or on
            // a screen.
            QVERIFY2(!QString::fromUtf8(error.what()).contains(QLatin1String("secret123")), error.what());
            QVERIFY2(!error.message().contains(QLatin1String("secret123")), error.what());
            // Hiding the password must not cost the reason: the message has to go on after the
            // fixed opening words.
            QVERIFY2(error.message().size() > QStringLiteral("Cannot connect to PostgreSQL: ").size(),
                     error.what());
        }
    }

private:
    // Set by init() for each row.
    QString conninfo_;
};

QTEST_GUILESS_MAIN(PostgresConnectionTest)
#include "tst_postgres_connection.moc"
