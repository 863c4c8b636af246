/*
 * Wraps libpq: sends statements with typed binary parameters, decodes binary results into Qt
 * values and turns failures into DatabaseError. exec encodes the parameters, has prepared find or
 * make the statement for that text and those types, and hands the answer to check, which either
 * gives it to a PostgresResult or lets fail free it and throw. PostgresTransaction sends BEGIN on
 * a connection it only refers to, and its destructor rolls back unless commit succeeded. The
 * connection must therefore outlive its transactions.
 */
#include "backend/postgres_connection.h"

#include <libpq-fe.h>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace backend {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

namespace {

// The type OIDs of pg_type that values are bound as or read from.
enum PostgresType : Oid {
    kBool = 16,
    kBytea = 17,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kNumeric = 1700,
};

// libpq's format code for binary, used for parameters and results alike. The readers below rely on
// it: they take big-endian bytes, not digits.
constexpr int kBinary = 1;

// A race another try can win aborts; a server gone, out of resources or
// damaged is unavailable; anything else is a fault of the statement.
ErrorCode codeOfState(const QByteArray& state) {
    // Serialization failure, deadlock and duplicate key. The last counts as a race because another
    // transaction may have inserted the same key first.
    if (state == "40001" || state == "40P01" || state == "23505") return ErrorCode::Aborted;
    // 57P covers a server shutting down but not a cancelled statement, 57014, which falls through
    // to Internal.
    if (state.startsWith("08") || state.startsWith("53") || state.startsWith("57P") ||
        state.startsWith("58") || state == "XX001" || state == "XX002")
        return ErrorCode::Unavailable;
    return ErrorCode::Internal;
}

// The parameter's binary form and its type; type 0 and no bytes for NULL,
// whose type PostgreSQL infers from the statement.
Oid encodeParameter(const QVariant& value, QByteArray& bytes) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
            // An invalid QVariant stands for NULL; exec then sends a null pointer for it.
            return 0;
        case QMetaType::QString:
            bytes = value.toString().toUtf8();
            return kText;
        case QMetaType::QByteArray:
            bytes = value.toByteArray();
            return kBytea;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong: {
            // Integers of 32 bits are widened too, so the same statement text is not prepared once
            // for each width. SQL that needs an int4 has to cast.
            bytes.resize(8);
            qToBigEndian<qint64>(value.toLongLong(), bytes.data());
            return kInt8;
        }
        case QMetaType::Double: {
            bytes.resize(8);
            // The bits are carried as an integer so that they can be put in big-endian order.
            qToBigEndian<quint64>(std::bit_cast<quint64>(value.toDouble()), bytes.data());
            return kFloat8;
        }
        case QMetaType::Bool:
            bytes = QByteArray(1, value.toBool() ? 1 : 0);
            return kBool;
        default:
            // Types without a case end here, unsigned 64-bit integers among them, rather than
            // being converted with a loss.
            throw DatabaseError(ErrorCode::Internal,
                                QStringLiteral("A value of type %1 cannot be sent to PostgreSQL")
                                    .arg(QLatin1String(value.typeName())));
    }
}

// A numeric in PostgreSQL's binary form: digit count, weight of the first
// digit, sign, display scale, then the base-10000 digits, all 16 bits
// big-endian. Spelt as decimal text, which converts with correct rounding.
struct DecodedNumeric {
    QByteArray decimal;  // "-123.45"; empty for NaN and the infinities
    double special = 0;  // NaN or an infinity when decimal is empty
    // The scale as the server sent it. decimal may show fewer places, since its trailing zeros are
    // cut: 5.00 has scale 2 and reads "5".
    int scale = 0;
    bool whole() const { return !decimal.isEmpty() && !decimal.contains('.'); }
};

// 123.45 arrives as the digits 123 and 4500 with weight 0. They are spelt "0123" and "4500", lose
// their outer zeros and join to "123.45".
DecodedNumeric decodeNumeric(const char* data, int length) {
    const auto word = [data](int index) { return qFromBigEndian<quint16>(data + 2 * index); };
    // The header takes four words of two bytes, so they are read only once eight bytes are known
    // to be there.
    if (length < 8) throw DatabaseError(ErrorCode::Internal, QStringLiteral("A numeric value is cut short"));
    const int digits = qint16(word(0));
    const int weight = qint16(word(1));
    const quint16 sign = word(2);
    // The digit count comes from the data itself and is checked against the length before a digit
    // is read.
    if (digits < 0 || length < 8 + 2 * digits)
        throw DatabaseError(ErrorCode::Internal, QStringLiteral("A numeric value is cut short"));
    DecodedNumeric decoded;
    decoded.scale = qint16(word(3));
    // NaN and the infinities return before the digits are looked at, which leaves decimal empty as
    // realOf expects.
    switch (sign) {
        case 0xC000:
            decoded.special = std::numeric_limits<double>::quiet_NaN();
            return decoded;
        case 0xD000:
            decoded.special = std::numeric_limits<double>::infinity();
            return decoded;
        case 0xF000:
            decoded.special = -std::numeric_limits<double>::infinity();
            return decoded;
    }
    // The digit worth 10000^exponent.
    const auto digitAt = [&](int exponent) {
        // PostgreSQL leaves out trailing zero digits: 1230000 comes as the single digit 123 with
        // weight 1. The digit for exponent 0 then lies past the end and counts as 0.
        const int index = weight - exponent;
        return index >= 0 && index < digits ? int(word(4 + index)) : 0;
    };
    QByteArray integer;
    // With a negative weight the loop does not run, and the empty integer part is written as "0"
    // below.
    for (int exponent = weight; exponent >= 0; --exponent)
        integer += QByteArray::number(digitAt(exponent)).rightJustified(4, '0');
    while (integer.startsWith('0')) integer.remove(0, 1);
    QByteArray fraction;
    // Starts at -1 even when the first digit lies lower, to keep the zeros between. 0.00000012 has
    // one digit, 12, with weight -2, and gives "0000" and then "0012".
    for (int exponent = -1; exponent > weight - digits; --exponent)
        fraction += QByteArray::number(digitAt(exponent)).rightJustified(4, '0');
    while (fraction.endsWith('0')) fraction.chop(1);
    decoded.decimal = (sign == 0x4000 ? "-" : "") + (integer.isEmpty() ? QByteArray("0") : integer) +
                      (fraction.isEmpty() ? QByteArray() : "." + fraction);
    return decoded;
}

double realOf(const DecodedNumeric& number) {
    return number.decimal.isEmpty() ? number.special : number.decimal.toDouble();
}

// Connection failures quote what libpq read, which may be the password.
QString withoutPassword(QString message, const QByteArray& conninfo) {
    // Settings that cannot be parsed give a null list: the loop does not run and the message stays
    // as it is.
    PQconninfoOption* options = PQconninfoParse(conninfo.constData(), nullptr);
    // libpq fills in the keyword list itself, ended by a null keyword. An empty password is passed
    // over, as there is nothing to hide.
    for (PQconninfoOption* option = options; option && option->keyword; ++option)
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            message.replace(QString::fromUtf8(option->val), QStringLiteral("***"));
    PQconninfoFree(options);
    return message;
}

}  // namespace

PostgresError::PostgresError(ErrorCode code, const QString& sqlState, const QString& message)
    : DatabaseError(code, message), sqlState_(sqlState) {}

PostgresResult::~PostgresResult() {
    // PQclear ignores null, which is what a result that was moved from holds.
    PQclear(result_);
}

// Frees the result held so far, then takes the other's and leaves null there, so each pg_result is
// cleared once.
PostgresResult& PostgresResult::operator=(PostgresResult&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
}

int PostgresResult::rows() const {
    return PQntuples(result_);
}

bool PostgresResult::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column);
}

// Checks the column's type before its bytes are handed out: in binary form an int4 read as an int8
// would run past its four bytes. The pointer leads into the pg_result and is good only while that
// lives.
const char* PostgresResult::field(int row, int column, std::initializer_list<unsigned> types,
                                  const char* wanted) const {
    const Oid type = PQftype(result_, column);
    if (std::find(types.begin(), types.end(), type) == types.end())
        throw DatabaseError(ErrorCode::Internal, QStringLiteral("Column %1 is of type %2, not %3")
                                                     .arg(column)
                                                     .arg(type)
                                                     .arg(QLatin1String(wanted)));
    if (isNull(row, column))
        throw DatabaseError(ErrorCode::Internal,
                            QStringLiteral("Row %1, column %2 holds no value").arg(row).arg(column));
    return PQgetvalue(result_, row, column);
}

QString PostgresResult::text(int row, int column) const {
    const char* data = field(row, column, {kText, kVarchar, kBpchar, kName}, "text");
    return QString::fromUtf8(data, PQgetlength(result_, row, column));
}

QByteArray PostgresResult::bytes(int row, int column) const {
    const char* data = field(row, column, {kBytea}, "bytea");
    // The length comes from libpq because the bytes may contain zeros.
    return QByteArray(data, PQgetlength(result_, row, column));
}

// Each integer type is read at its own width and then widened.
qint64 PostgresResult::integer(int row, int column) const {
    const char* data = field(row, column, {kInt2, kInt4, kInt8, kNumeric}, "an integer");
    switch (PQftype(result_, column)) {
        case kInt2:
            return qFromBigEndian<qint16>(data);
        case kInt4:
            return qFromBigEndian<qint32>(data);
        case kInt8:
            return qFromBigEndian<qint64>(data);
    }
    // Only numeric is left here. 5.00 is accepted as 5, while 5.5, NaN or a number beyond 64 bits
    // leaves fits false and throws.
    const DecodedNumeric number = decodeNumeric(data, PQgetlength(result_, row, column));
    bool fits = false;
    const qint64 whole = number.whole() ? number.decimal.toLongLong(&fits) : 0;
    if (!fits)
        throw DatabaseError(
            ErrorCode::Internal,
            QStringLiteral("Row %1, column %2 holds no whole number of 64 bits").arg(row).arg(column));
    return whole;
}

// Integer columns are refused, as their bytes are no floating-point form.
double PostgresResult::real(int row, int column) const {
    const char* data = field(row, column, {kFloat4, kFloat8, kNumeric}, "a real number");
    switch (PQftype(result_, column)) {
        case kFloat4:
            return std::bit_cast<float>(qFromBigEndian<quint32>(data));
        case kFloat8:
            return std::bit_cast<double>(qFromBigEndian<quint64>(data));
    }
    return realOf(decodeNumeric(data, PQgetlength(result_, row, column)));
}

// Chooses the Qt type from the column's type. NULL becomes an invalid QVariant, the same form
// encodeParameter reads as NULL.
QVariant PostgresResult::value(int row, int column) const {
    if (isNull(row, column)) return {};
    switch (PQftype(result_, column)) {
        case kBool:
            return *field(row, column, {kBool}, "bool") != 0;
        case kBytea:
            return bytes(row, column);
        case kInt2:
        case kInt4:
        case kInt8:
            return qlonglong(integer(row, column));
        case kFloat4:
        case kFloat8:
            return real(row, column);
        case kNumeric: {
            // sum() of bigint is a numeric of scale 0: it stays an integer
            // while it fits.
            const DecodedNumeric number =
                decodeNumeric(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
            bool fits = false;
            // Unlike integer(), this goes by the scale: 5 with scale 0 is an integer, 5.00 with
            // scale 2 a double. A sum too large for 64 bits becomes a double as well.
            const qlonglong whole = number.scale == 0 ? number.decimal.toLongLong(&fits) : 0;
            return fits ? QVariant(whole) : QVariant(realOf(number));
        }
        default:
            // text() throws for a column that is not one of the text types, so an unknown type is
            // reported rather than misread.
            return text(row, column);
    }
}

PostgresConnection::PostgresConnection(const QString& conninfo) {
    const QByteArray settings = conninfo.toUtf8();
    char* unreadable = nullptr;
    // Parsed only to learn whether the settings can be read; the options are freed again below.
    PQconninfoOption* options = PQconninfoParse(settings.constData(), &unreadable);
    // libpq's reason quotes the text it could not read: it stays unsaid.
    PQfreemem(unreadable);
    if (!options)
        throw DatabaseError(
            ErrorCode::Unavailable,
            QStringLiteral("Cannot connect to PostgreSQL: the connection settings cannot be read"));
    PQconninfoFree(options);
    // The settings' dbname is read as a whole connection string; the
    // encoding after it overrides any it names.
    const char* keywords[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {settings.constData(), "UTF8", nullptr};
    // The final 1 has libpq expand dbname as a connection string. With 0 the whole text would be
    // taken for a database's name.
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The message belongs to the connection and is copied before PQfinish frees it. The
        // connection must be finished here, because the destructor does not run for a constructor
        // that throws.
        const QString reason = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
        PQfinish(connection_);
        throw DatabaseError(
            ErrorCode::Unavailable,
            QStringLiteral("Cannot connect to PostgreSQL: %1").arg(withoutPassword(reason, settings)));
    }
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection_);
}

// Takes over the result, which may be null, frees it and throws in every case. A broken connection
// decides the code before the SQLSTATE does, as such errors often carry no state.
void PostgresConnection::fail(pg_result* result) const {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    // Errors libpq makes itself, as for a lost connection, carry neither.
    const QString message = QString::fromUtf8(primary  ? primary
                                              : result ? PQresultErrorMessage(result)
                                                       : PQerrorMessage(connection_))
                                .trimmed();
    // Both the state and the message point into the result, so they are copied before it is
    // cleared.
    const QByteArray sqlState(state ? state : "");
    PQclear(result);
    const ErrorCode code =
        PQstatus(connection_) == CONNECTION_BAD ? ErrorCode::Unavailable : codeOfState(sqlState);
    throw PostgresError(code, QString::fromLatin1(sqlState), message);
}

// libpq reports a null result as a fatal error, so a statement that could not even be sent ends in
// fail too.
PostgresResult PostgresConnection::check(pg_result* result) const {
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result);
    return PostgresResult(result);
}

// The types are part of the key: the same text with a NULL parameter has type 0 where it otherwise
// has int8, and is prepared separately. An entry is added only after the server accepted the
// statement, so a failed one is prepared anew next time.
const std::string& PostgresConnection::prepared(const std::string& sql, const std::vector<unsigned>& types) {
    auto key = std::make_pair(sql, types);
    if (const auto found = statements_.find(key); found != statements_.end()) return found->second;
    std::string name = "s" + std::to_string(statements_.size() + 1);
    check(PQprepare(connection_, name.c_str(), sql.c_str(), int(types.size()), types.data()));
    return statements_.emplace(std::move(key), std::move(name)).first->second;
}

// Builds the parallel arrays libpq expects. values points into the byte arrays of encoded, which
// must stay alive and unchanged until PQexecPrepared returns.
PostgresResult PostgresConnection::exec(const std::string& sql, const QList<QVariant>& params) {
    const int count = int(params.size());
    std::vector<unsigned> types(count);
    std::vector<QByteArray> encoded(count);
    std::vector<const char*> values(count);
    std::vector<int> lengths(count);
    const std::vector<int> formats(count, kBinary);
    for (int index = 0; index < count; ++index) {
        types[index] = encodeParameter(params[index], encoded[index]);
        // A null pointer is SQL's NULL; an empty value still points somewhere.
        values[index] = params[index].isValid() ? encoded[index].constData() : nullptr;
        lengths[index] = int(encoded[index].size());
    }
    const std::string& name = prepared(sql, types);
    return check(PQexecPrepared(connection_, name.c_str(), count, values.data(), lengths.data(),
                                formats.data(), kBinary));
}

void PostgresConnection::execScript(const char* sql) {
    // PQexec takes several statements in one text and returns the result of the last one it ran.
    // Only success matters here; rows are dropped.
    check(PQexec(connection_, sql));
}

void PostgresConnection::listen(const QString& channel) {
    // LISTEN takes no parameters: the channel goes in as a quoted identifier.
    const QByteArray name = channel.toUtf8();
    // Quoting keeps the channel's case and doubles any quote inside it. The memory is libpq's and
    // must be given back with PQfreemem.
    char* quoted = PQescapeIdentifier(connection_, name.constData(), name.size());
    if (!quoted) fail(nullptr);
    // Copied into a string first so that the quoted name can be freed before execScript, which may
    // throw.
    const std::string statement = std::string("LISTEN ") + quoted;
    PQfreemem(quoted);
    execScript(statement.c_str());
}

int PostgresConnection::socket() const {
    // Meant for waiting: once the descriptor is readable, takeNotifications can collect what
    // arrived.
    return PQsocket(connection_);
}

std::vector<PostgresNotification> PostgresConnection::takeNotifications() {
    // PQnotifies only looks at input already read, so this must come first. It does not wait for
    // more.
    if (!PQconsumeInput(connection_)) fail(nullptr);
    std::vector<PostgresNotification> taken;
    while (PGnotify* notification = PQnotifies(connection_)) {
        // The strings are part of the notification's memory and are copied before it is freed.
        taken.push_back({QString::fromUtf8(notification->relname), QString::fromUtf8(notification->extra),
                         notification->be_pid});
        PQfreemem(notification);
    }
    return taken;
}

// If BEGIN fails the constructor throws and the destructor does not run, so no ROLLBACK is sent
// for a transaction that never began.
PostgresTransaction::PostgresTransaction(PostgresConnection& connection, Isolation isolation)
    : connection_(connection) {
    switch (isolation) {
        case Isolation::Serializable:
            connection_.execScript("BEGIN ISOLATION LEVEL SERIALIZABLE");
            break;
        case Isolation::RepeatableRead:
            connection_.execScript("BEGIN ISOLATION LEVEL REPEATABLE READ");
            break;
        case Isolation::ReadCommitted:
            connection_.execScript("BEGIN ISOLATION LEVEL READ COMMITTED");
            break;
    }
}

PostgresTransaction::~PostgresTransaction() {
    // Calls PQexec directly because execScript would throw on failure, which a destructor must not
    // do. The outcome is ignored: when the connection is lost the server ends the transaction by
    // itself.
    if (!done_) PQclear(PQexec(connection_.connection_, "ROLLBACK"));
}

void PostgresTransaction::commit() {
    // PostgreSQL answers COMMIT of a failed transaction with a rollback, not
    // an error: the caller must not take it for committed.
    if (PQtransactionStatus(connection_.connection_) == PQTRANS_INERROR)
        throw PostgresError(ErrorCode::Internal, QStringLiteral("25P02"),
                            QStringLiteral("The transaction was rolled back: a statement of it failed"));
    // COMMIT can fail as well, for instance with a serialization failure. done_ then stays false
    // and the destructor sends a ROLLBACK, which draws only a warning if the transaction is
    // already over.
    connection_.execScript("COMMIT");
    done_ = true;
}

}  // namespace backend
