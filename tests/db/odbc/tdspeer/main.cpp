// tdspeer: a SQL Server stand-in for the tests. It listens on 127.0.0.1 (a free port, printed on its first
// line), speaks enough TDS 7.4 for FreeTDS's ODBC driver and runs what it receives on the embedded database,
// one forked session per connection, so that temporary tables and transactions stay with their connection.
//
//   tdspeer --database FILE --login NAME --password PASSWORD [--now yyyy-MM-ddTHH:mm:ss]
//           [--empty] [--drop-on TEXT] [--drop-mid-result TEXT] [--slow-on TEXT MILLISECONDS] [--mute]
//
// A missing FILE is built as the demo database first (with --empty: a database without tables). The faults:
// --drop-on hangs up on a request whose text holds TEXT before running it; --drop-mid-result runs it and
// hangs up after half of its first result set; --slow-on waits before answering such a request; --mute
// answers nothing at all (a login that times out). Only 127.0.0.1 is listened on: it is a test fixture.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "db/tsql/Procedure.h"
#include "tests/db/odbc/tdspeer/Tds.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tdspeer {
namespace {

struct Settings
{
    QString database;
    QString catalog = "dbRerudovavid";
    QString login;
    QString password;
    QDateTime now;
    QString dropOn;
    QString dropMidResult;
    QString slowOn;
    int slowMs = 0;
    bool mute = false;
    bool empty = false;
};

struct Message
{
    quint8 type = 0;
    QByteArray body;
};

// The connection went away (or the peer hangs up on purpose).
struct HungUp
{
};

bool readExactly(int socket, char *into, qsizetype count)
{
    while (count > 0) {
        const ssize_t got = ::recv(socket, into, size_t(count), 0);
        if (got <= 0)
            return false;
        into += got;
        count -= got;
    }
    return true;
}

// A whole message: its packets up to the one marked last.
Message readMessage(int socket)
{
    Message message;
    for (;;) {
        char header[8];
        if (!readExactly(socket, header, 8))
            throw HungUp{};
        const int length = (quint8(header[2]) << 8) | quint8(header[3]);
        QByteArray body(length - 8, '\0');
        if (!readExactly(socket, body.data(), body.size()))
            throw HungUp{};
        // An attention ends the request the client was sending, if any.
        if (quint8(header[0]) == attention)
            return Message{attention, {}};
        message.type = quint8(header[0]);
        message.body += body;
        if (header[1] & 0x01)
            return message;
    }
}

void sendAll(int socket, const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t sent = ::send(socket, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            throw HungUp{};
        at += sent;
    }
}

QString loginText(const QByteArray &body, int at)
{
    Reader reader(body, at);
    const quint16 offset = reader.u16();
    const quint16 length = reader.u16();
    Reader text(body, offset);
    return text.ucs2(length);
}

QString loginPassword(const QByteArray &body)
{
    Reader reader(body, 44);
    const quint16 offset = reader.u16();
    const quint16 length = reader.u16();
    QByteArray bytes = body.mid(offset, 2 * length);
    for (char &c : bytes) {
        const auto b = quint8(quint8(c) ^ 0xA5);
        c = char(quint8((b << 4) | (b >> 4)));
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), length);
}

// The session options the engine behaves by: a batch of SET statements with these values is acknowledged.
const std::map<QString, QString> sessionOptions = {
    {"DATEFORMAT", "YMD"},
    {"ANSI_NULLS", "ON"},
    {"ANSI_PADDING", "ON"},
    {"ANSI_WARNINGS", "ON"},
    {"ARITHABORT", "ON"},
    {"CONCAT_NULL_YIELDS_NULL", "ON"},
    {"QUOTED_IDENTIFIER", "ON"},
    {"NUMERIC_ROUNDABORT", "OFF"},
    {"ANSI_NULL_DFLT_ON", "ON"},
    {"CURSOR_CLOSE_ON_COMMIT", "OFF"},
    {"NOCOUNT", "*"},
    {"TEXTSIZE", "*"},
    {"LOCK_TIMEOUT", "*"},
    {"IMPLICIT_TRANSACTIONS", "*"},
    {"XACT_ABORT", "OFF"},
};

class Session
{
public:
    Session(int socket, const Settings &settings) : socket_(socket), settings_(settings) {}

    void serve()
    {
        for (;;) {
            const Message message = readMessage(socket_);
            if (settings_.mute)
                continue;
            switch (message.type) {
            case preLogin:
                answerPreLogin();
                break;
            case login7:
                if (!answerLogin(message.body))
                    return;
                break;
            case sqlBatch:
                answerBatch(message.body);
                break;
            case rpcRequest:
                answerRpc(message.body);
                break;
            case transactionManager:
                answerTransaction(message.body);
                break;
            case attention:
                tokens_.done(tokenDone, 0x20, 0);
                flush();
                break;
            default:
                return;
            }
        }
    }

private:
    void flush()
    {
        sendAll(socket_, packets(tabularResult, tokens_.bytes(), packetSize_));
        tokens_.clear();
    }

    // An error that ends the request: its ERROR token and a DONE that says so.
    void refuse(int number, int severity, const QString &message)
    {
        tokens_.error(number, 1, severity, message, 1);
        tokens_.done(tokenDone, doneError, 0);
        flush();
    }

    void answerPreLogin()
    {
        // The options VERSION (at 11, 6 bytes) and ENCRYPTION (at 17, 1 byte: not supported), the
        // terminator, then their data.
        const QByteArray answer = QByteArray::fromHex("00000B0006"
                                                      "0100110001"
                                                      "FF"
                                                      "100000000000"
                                                      "02");
        sendAll(socket_, packets(tabularResult, answer, packetSize_));
    }

    bool answerLogin(const QByteArray &body)
    {
        const QString user = loginText(body, 40);
        const QString database = loginText(body, 68);
        Reader sizes(body, 8);
        packetSize_ = int(std::clamp<quint32>(sizes.u32(), 512, 32767));
        if (user != settings_.login || loginPassword(body) != settings_.password) {
            refuse(18456, 14, QString("Login failed for user '%1'.").arg(user));
            return false;
        }
        if (!database.isEmpty() && database.compare(settings_.catalog, Qt::CaseInsensitive) != 0) {
            refuse(4060, 11,
                   QString("Cannot open database \"%1\" requested by the login. The login failed.")
                       .arg(database));
            return false;
        }
        try {
            db::sqlite::Options options;
            options.path = settings_.database;
            options.names.mainDatabase = settings_.catalog;
            db::sqlite::openEmbedded(engine_, options);
        } catch (const db::Error &error) {
            refuse(4060, 11, error.message());
            return false;
        }
        tokens_.envChange(1, settings_.catalog, "master");
        tokens_.info(5701, 2, 0, QString("Changed database context to '%1'.").arg(settings_.catalog), 1);
        tokens_.envChange(2, "us_english", QString());
        tokens_.info(5703, 1, 0, "Changed language setting to us_english.", 1);
        tokens_.collationChange();
        tokens_.envChange(4, QString::number(packetSize_), QString::number(packetSize_));
        tokens_.loginAck("Microsoft SQL Server");
        tokens_.done(tokenDone, doneFinal, 0);
        flush();
        return true;
    }

    // The faults the settings ask for on a request with this text.
    void faultsBefore(const QString &text)
    {
        if (!settings_.dropOn.isEmpty() && text.contains(settings_.dropOn, Qt::CaseInsensitive))
            throw HungUp{};
        if (!settings_.slowOn.isEmpty() && text.contains(settings_.slowOn, Qt::CaseInsensitive))
            QThread::msleep(settings_.slowMs);
    }

    void answerBatch(const QByteArray &body)
    {
        Reader reader(body);
        skipAllHeaders(reader);
        const QString text = reader.ucs2((body.size() - reader.position()) / 2);
        faultsBefore(text);
        if (answerSessionOptions(text) || answerTypeInfo(text) || answerUse(text))
            return;
        run(text, {});
        flush();
    }

    // A batch of SET statements only: the options the engine keeps anyway are acknowledged, the others
    // refused; IMPLICIT_TRANSACTIONS is the driver's way of turning autocommit off.
    bool answerSessionOptions(const QString &text)
    {
        static const QRegularExpression statement(R"(^\s*SET\s+(\w+)\s+([\w-]+)\s*;?)",
                                                  QRegularExpression::CaseInsensitiveOption);
        QString rest = text;
        std::vector<std::pair<QString, QString>> settings;
        while (!rest.trimmed().isEmpty()) {
            const QRegularExpressionMatch match = statement.match(rest);
            if (!match.hasMatch())
                return false;
            settings.emplace_back(match.captured(1).toUpper(), match.captured(2).toUpper());
            rest = rest.mid(match.capturedEnd());
        }
        if (settings.empty())
            return false;
        for (const auto &[option, value] : settings) {
            const auto known = sessionOptions.find(option);
            if (known == sessionOptions.end() || (known->second != "*" && known->second != value)) {
                refuse(0, 16, QString("The test peer does not speak SET %1 %2.").arg(option, value));
                return true;
            }
            if (option == "IMPLICIT_TRANSACTIONS")
                implicitTransactions_ = value == "ON";
        }
        tokens_.done(tokenDone, doneFinal, 0);
        flush();
        return true;
    }

    // USE of the main database or a sibling: the batches that follow run in it.
    bool answerUse(const QString &text)
    {
        static const QRegularExpression use(R"(^\s*USE\s+\[?(\w+)\]?\s*;?\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = use.match(text);
        if (!match.hasMatch())
            return false;
        const QString wanted = match.captured(1);
        const QStringList known = QStringList{settings_.catalog} + db::sqlite::Options().names.attached;
        if (!known.contains(wanted, Qt::CaseInsensitive)) {
            refuse(911, 16,
                   QString("Database '%1' does not exist. Make sure that the name is entered correctly.")
                       .arg(wanted));
            return true;
        }
        tokens_.envChange(1, wanted, database_.isEmpty() ? settings_.catalog : database_);
        tokens_.info(5701, 1, 0, QString("Changed database context to '%1'.").arg(wanted), 1);
        database_ = wanted.compare(settings_.catalog, Qt::CaseInsensitive) == 0 ? QString() : wanted;
        tokens_.done(tokenDone, doneFinal, 0);
        flush();
        return true;
    }

    // The driver's catalog call for the types (Qt asks it for the precision of datetime): datetime with its
    // milliseconds, as the server describes it, and no other type.
    bool answerTypeInfo(const QString &text)
    {
        static const QRegularExpression call(R"(^\s*(EXEC\s+)?sp_datatype_info(_100)?\s+(-?\d+))",
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = call.match(text);
        if (!match.hasMatch())
            return false;
        using db::Type;
        db::Dataset types({{"TYPE_NAME", Type::Text},
                           {"DATA_TYPE", Type::Integer},
                           {"PRECISION", Type::Integer},
                           {"LITERAL_PREFIX", Type::Text},
                           {"LITERAL_SUFFIX", Type::Text},
                           {"CREATE_PARAMS", Type::Text},
                           {"NULLABLE", Type::Integer},
                           {"CASE_SENSITIVE", Type::Integer},
                           {"SEARCHABLE", Type::Integer},
                           {"UNSIGNED_ATTRIBUTE", Type::Integer},
                           {"MONEY", Type::Integer},
                           {"AUTO_INCREMENT", Type::Integer},
                           {"LOCAL_TYPE_NAME", Type::Text},
                           {"MINIMUM_SCALE", Type::Integer},
                           {"MAXIMUM_SCALE", Type::Integer},
                           {"SQL_DATA_TYPE", Type::Integer},
                           {"SQL_DATETIME_SUB", Type::Integer},
                           {"NUM_PREC_RADIX", Type::Integer},
                           {"INTERVAL_PRECISION", Type::Integer},
                           {"USERTYPE", Type::Integer}});
        const int asked = match.captured(3).toInt();
        if (asked == 11 || asked == 93)
            types.addRow({"datetime", asked, 23,         "'", "'", {}, 1, 0,  3,  {},
                          0,          {},    "datetime", 3,   3,   9,  3, {}, {}, 12});
        tokens_.resultSet(types);
        tokens_.done(tokenDone, doneCount, quint64(types.rowCount()));
        flush();
        return true;
    }

    // With implicit transactions on, a statement opens the transaction the driver later ends.
    void openImplicitTransaction()
    {
        if (implicitTransactions_ && !engine_.inTransaction() && !driverTransaction_)
            beginDriverTransaction();
    }

    static bool isTransactionEnd(const QString &text, const char *word)
    {
        static const QRegularExpression trancount(R"(^\s*IF\s+@@TRANCOUNT\s*>\s*0\s+)",
                                                  QRegularExpression::CaseInsensitiveOption);
        QString statement = text.trimmed();
        statement.remove(trancount);
        statement.remove(QRegularExpression(R"(\s+(TRAN|TRANSACTION|WORK)\s*;?$)",
                                            QRegularExpression::CaseInsensitiveOption));
        statement.remove(QRegularExpression(";$"));
        return statement.compare(word, Qt::CaseInsensitive) == 0;
    }

    // Runs a batch or statement and answers its result sets, each with its row count, and its error.
    void run(const QString &text, const db::Params &params, bool inProcedure = false)
    {
        const quint8 doneToken = inProcedure ? tokenDoneInProc : tokenDone;
        const quint16 more = inProcedure ? doneMore : doneFinal;
        try {
            if (isTransactionEnd(text, "COMMIT") || isTransactionEnd(text, "ROLLBACK")) {
                endTransaction(isTransactionEnd(text, "COMMIT"));
                tokens_.done(doneToken, more, 0);
                return;
            }
            openImplicitTransaction();
            if (database_.isEmpty() && isOneSelect(text) && settings_.dropMidResult.isEmpty()) {
                streamSelect(text, params, doneToken, more);
                return;
            }
            const bool wasInTransaction = engine_.inTransaction();
            const db::StatementResult result =
                database_.isEmpty() ? engine_.run(text, params)
                                    : db::sqlite::interpreterOf(engine_).runScriptBatch(text, database_);
            answerResults(result, doneToken, more, text);
            noteTransactionChange(wasInTransaction);
        } catch (const db::Error &error) {
            tokens_.error(error.number(), error.state(), error.severity(), error.message(), lineOf(error));
            tokens_.done(doneToken, quint16(more | doneError), 0);
        }
    }

    static bool isOneSelect(const QString &text)
    {
        QString statement = text.trimmed();
        if (statement.endsWith(u';'))
            statement.chop(1);
        return statement.startsWith("SELECT", Qt::CaseInsensitive) && !statement.contains(u';');
    }

    // A query's rows go out as the engine reads them, packet by packet, so that a long list starts at once
    // and the peer holds only a part of it; an attention from the client ends them.
    void streamSelect(const QString &text, const db::Params &params, quint8 doneToken, quint16 last)
    {
        constexpr int rowsPerPart = 500;
        db::OpenedRows opened = engine_.openRows(text, params, rowsPerPart);
        const std::vector<WireType> wires = tokens_.streamedMetadata(opened.rows);
        tokens_.rows(opened.rows, 0, wires);
        qint64 sent = opened.rows.rowCount();
        while (opened.rest) {
            sendFullPackets();
            if (attentionArrived()) {
                // The rows begun go out whole, then the answer to the attention ends the request.
                tokens_.done(tokenDone, 0x20, 0);
                cancelled_ = true;
                return;
            }
            db::Dataset part(opened.rows.columns());
            if (!opened.rest->fetch(rowsPerPart, part))
                break;
            tokens_.rows(part, 0, wires);
            sent += part.rowCount();
        }
        tokens_.done(doneToken, quint16(last | doneCount), quint64(sent));
    }

    // Sends the whole packets of what is ready, keeping the rest for the message's end.
    void sendFullPackets()
    {
        const qsizetype room = packetSize_ - 8;
        const qsizetype ready = tokens_.bytes().size() / room * room;
        if (ready > 0)
            sendAll(socket_, packets(tabularResult, tokens_.takeFront(ready), packetSize_, false));
    }

    bool attentionArrived()
    {
        pollfd incoming{socket_, POLLIN, 0};
        if (::poll(&incoming, 1, 0) <= 0)
            return false;
        readMessage(socket_); // the attention (a client sends nothing else while rows come)
        return true;
    }

    static int lineOf(const db::Error &error)
    {
        static const QRegularExpression line(R"(\(line (\d+)\))");
        const QRegularExpressionMatch match = line.match(error.message());
        return match.hasMatch() ? match.captured(1).toInt() : 1;
    }

    // The engine gives a batch's result sets and the rows its writes changed in all: the changed rows go
    // first, as one count, then each result set with its own.
    void answerResults(const db::StatementResult &result, quint8 doneToken, quint16 last, const QString &text)
    {
        if (result.resultSets.empty()) {
            tokens_.done(doneToken, quint16(last | doneCount), quint64(result.rowsAffected));
            return;
        }
        if (result.rowsAffected > 0)
            tokens_.done(doneToken, quint16(doneMore | doneCount), quint64(result.rowsAffected));
        for (size_t i = 0; i < result.resultSets.size(); ++i) {
            const db::Dataset &rows = result.resultSets[i];
            if (!settings_.dropMidResult.isEmpty() &&
                text.contains(settings_.dropMidResult, Qt::CaseInsensitive)) {
                tokens_.resultSet(rows, 0, rows.rowCount() / 2);
                flush();
                throw HungUp{};
            }
            tokens_.resultSet(rows);
            const bool final = i + 1 == result.resultSets.size();
            tokens_.done(doneToken, quint16((final ? last : quint16(doneMore)) | doneCount),
                         quint64(rows.rowCount()));
        }
    }

    // A procedure or batch that began or ended the transaction says so, as the server does.
    void noteTransactionChange(bool wasInTransaction)
    {
        if (wasInTransaction && !engine_.inTransaction())
            tokens_.transactionChange(9, transactionDescriptor_);
        else if (!wasInTransaction && engine_.inTransaction())
            tokens_.transactionChange(8, ++transactionDescriptor_);
    }

    // The end of the transaction the driver began; without one, of a transaction a batch left open.
    void endTransaction(bool commit)
    {
        if (driverTransaction_) {
            driverTransaction_ = false;
            commit ? engine_.commit() : engine_.rollback(); // a rollback also after the database ended it
        } else if (engine_.inTransaction()) {
            engine_.run(commit ? "COMMIT" : "ROLLBACK", {});
        } else {
            return;
        }
        tokens_.transactionChange(commit ? 9 : 10, transactionDescriptor_);
    }

    void beginDriverTransaction()
    {
        engine_.begin();
        driverTransaction_ = true;
        tokens_.transactionChange(8, ++transactionDescriptor_);
    }

    // Transaction manager requests: begin, commit or roll back.
    void answerTransaction(const QByteArray &body)
    {
        Reader reader(body);
        skipAllHeaders(reader);
        const quint16 request = reader.u16();
        try {
            if (request == 5) {
                beginDriverTransaction();
            } else if (request == 7 || request == 8) {
                endTransaction(request == 7);
            } else {
                throw db::Error(QString("The test peer does not speak transaction request %1.").arg(request));
            }
            tokens_.done(tokenDone, doneFinal, 0);
        } catch (const db::Error &error) {
            tokens_.error(error.number(), error.state(), error.severity(), error.message(), 1);
            tokens_.done(tokenDone, doneError, 0);
        }
        flush();
    }

    static db::Params valuesOf(const std::vector<RpcParam> &params, size_t from)
    {
        db::Params values;
        for (size_t i = from; i < params.size(); ++i) {
            QString name = params[i].name.isEmpty() ? QString("@P%1").arg(i - from + 1) : params[i].name;
            values.declare(name, db::ParamDirection::In, params[i].type);
            values.set(name, params[i].value);
        }
        return values;
    }

    void answerRpc(const QByteArray &body)
    {
        Reader reader(body);
        skipAllHeaders(reader);
        RpcRequest request;
        try {
            request = readRpc(reader);
        } catch (const std::runtime_error &error) {
            refuse(0, 16, QString::fromStdString(error.what()));
            return;
        }
        enum { executeSql = 10, prepare = 11, execute = 12, prepareExecute = 13, unprepare = 15 };
        const auto text = [&](size_t i) {
            return i < request.params.size() ? request.params[i].value.toString() : QString();
        };
        switch (request.procedureId) {
        case executeSql:
            faultsBefore(text(0));
            run(text(0), valuesOf(request.params, 2), true);
            break;
        case prepare:
        case prepareExecute: {
            const int handle = int(prepared_.size()) + 1;
            prepared_[handle] = text(2);
            faultsBefore(text(2));
            if (request.procedureId == prepareExecute)
                run(text(2), valuesOf(request.params, 3), true);
            if (cancelled_)
                break;
            tokens_.returnStatus(0);
            tokens_.returnValue(0, request.params.empty() ? "@handle" : request.params[0].name, handle,
                                db::Type::Integer);
            break;
        }
        case execute: {
            const QString statement = prepared_.value(int(request.params.at(0).value.toInt()));
            faultsBefore(statement);
            run(statement, valuesOf(request.params, 1), true);
            if (!cancelled_)
                tokens_.returnStatus(0);
            break;
        }
        case unprepare:
            prepared_.remove(int(request.params.empty() ? 0 : request.params[0].value.toInt()));
            tokens_.returnStatus(0);
            break;
        case 0:
            faultsBefore(request.procedure);
            callProcedure(request);
            break;
        default:
            tokens_.error(0, 1, 16, QString("The test peer does not speak RPC %1.").arg(request.procedureId),
                          1);
        }
        if (!std::exchange(cancelled_, false))
            tokens_.done(tokenDoneProc, doneFinal, 0);
        flush();
    }

    // The names of a procedure's parameters in their order, from its definition the engine keeps.
    QStringList parameterNames(const QString &procedure)
    {
        QString name = procedure.toLower().remove(u'[').remove(u']');
        name = name.section(u'.', -1);
        const db::Dataset source =
            db::sqlite::embeddedBackend(engine_)
                .runSqlite("SELECT source FROM main.tsql_modules WHERE database = '' AND name = :name",
                           {{":name", name}})
                .resultSets.at(0);
        QStringList names;
        if (source.isEmpty())
            return names;
        const db::tsql::ParsedBatch parsed =
            db::tsql::parseBatch(source.value(0, 0).toString(), {}, db::tsql::DatabaseNames());
        for (const db::tsql::RoutineParameter &parameter : parsed.routine->parameters)
            names << parameter.name;
        return names;
    }

    // A procedure called by name: its result sets, then its return status and output values. Parameters
    // sent without a name (ODBC's call escape) are the procedure's in their order.
    void callProcedure(const RpcRequest &request)
    {
        db::Params params;
        QStringList names;
        for (size_t i = 0; i < request.params.size(); ++i) {
            const RpcParam &param = request.params[i];
            QString name = param.name;
            if (name.isEmpty()) {
                if (names.isEmpty())
                    names = parameterNames(request.procedure);
                name = int(i) < names.size() ? names[int(i)] : QString("@P%1").arg(i + 1);
            }
            params.declare(name, param.output ? db::ParamDirection::InOut : db::ParamDirection::In,
                           param.type);
            params.set(name, param.value);
        }
        try {
            openImplicitTransaction();
            const bool wasInTransaction = engine_.inTransaction();
            const db::StatementResult result = engine_.call(request.procedure, params);
            answerResults(result, tokenDoneInProc, doneMore, request.procedure);
            noteTransactionChange(wasInTransaction);
            tokens_.returnStatus(qint32(params.returnValue().toInt()));
            for (size_t i = 0; i < request.params.size(); ++i) {
                const RpcParam &param = request.params[i];
                if (param.output)
                    tokens_.returnValue(int(i), param.name, params.value(params.begin()[long(i)].name),
                                        param.type);
            }
        } catch (const db::Error &error) {
            tokens_.error(error.number(), error.state(), error.severity(), error.message(), lineOf(error));
        }
    }

    int socket_;
    const Settings &settings_;
    db::Connection engine_;
    Tokens tokens_;
    int packetSize_ = 4096;
    bool implicitTransactions_ = false;
    bool driverTransaction_ = false; // begun by the driver (autocommit off), ended only by it
    bool cancelled_ = false;         // the request ended at an attention
    quint64 transactionDescriptor_ = 0;
    QMap<int, QString> prepared_;
    QString database_; // a sibling database after USE; empty: the main one
};

Settings parse(const QStringList &arguments)
{
    Settings settings;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (argument == "--database")
            settings.database = value;
        else if (argument == "--login")
            settings.login = value;
        else if (argument == "--password")
            settings.password = value;
        else if (argument == "--now")
            settings.now = QDateTime::fromString(value, Qt::ISODate);
        else if (argument == "--drop-on")
            settings.dropOn = value;
        else if (argument == "--drop-mid-result")
            settings.dropMidResult = value;
        else if (argument == "--slow-on") {
            settings.slowOn = value;
            settings.slowMs = i + 2 < arguments.size() ? arguments[i + 2].toInt() : 0;
            ++i;
        } else if (argument == "--mute" || argument == "--empty") {
            (argument == "--mute" ? settings.mute : settings.empty) = true;
            continue;
        } else {
            throw db::Error("tdspeer: unknown argument " + argument);
        }
        ++i;
    }
    if (settings.database.isEmpty() || settings.login.isEmpty())
        throw db::Error("tdspeer: --database and --login are needed");
    return settings;
}

int listenOnLoopback()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0)
        throw db::Error("tdspeer: cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    return listener;
}

void serveConnection(int connection, const Settings &settings)
{
    const int yes = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Session session(connection, settings);
    try {
        session.serve();
    } catch (const HungUp &) {
    }
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
}

} // namespace
} // namespace tdspeer

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    try {
        const tdspeer::Settings settings = tdspeer::parse(application.arguments());
        if (settings.now.isValid())
            db::sqlite::engineClock().fix(settings.now);
        if (!QFileInfo::exists(settings.database) && !settings.empty)
            db::sqlite::buildDemoDatabase(settings.database);
        const int listener = tdspeer::listenOnLoopback();
        std::signal(SIGCHLD, SIG_IGN); // sessions are reaped as they end
        for (;;) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(listener);
                ::prctl(PR_SET_PDEATHSIG, SIGKILL); // a session ends with the peer
                tdspeer::serveConnection(connection, settings);
                std::_Exit(0);
            }
            ::close(connection);
        }
    } catch (const db::Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    }
}
