#pragma once

// The pieces of TDS 7.4 the test peer speaks: packets, the tokens it sends and the typed values of RPC
// parameters it reads. Little-endian throughout, except the packet header's length.

#include "db/Dataset.h"
#include "db/Params.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tdspeer {

enum PacketType : quint8 {
    sqlBatch = 0x01,
    rpcRequest = 0x03,
    tabularResult = 0x04,
    attention = 0x06,
    transactionManager = 0x0E,
    login7 = 0x10,
    preLogin = 0x12,
};

// DONE status bits.
enum DoneStatus : quint16 { doneFinal = 0x00, doneMore = 0x01, doneError = 0x02, doneCount = 0x10 };

// How the values of one column travel (see Tds.cpp).
struct WireType
{
    db::Type type = db::Type::Text;
    int length = 0; // bytes of an integer; 0xFFFF for nvarchar(max) / varbinary(max)
    int scale = 0;
};

// A message of the server: the token stream that goes back as one tabular result.
class Tokens
{
public:
    void loginAck(const QString &program);
    // ENVCHANGE of a text value (database 1, language 2, packet size 4).
    void envChange(quint8 type, const QString &newValue, const QString &oldValue);
    void collationChange();
    // ENVCHANGE of a transaction begun (8), committed (9) or rolled back (10).
    void transactionChange(quint8 type, quint64 descriptor);
    void info(int number, int state, int severity, const QString &message, int line);
    void error(int number, int state, int severity, const QString &message, int line);
    // COLMETADATA and one ROW token per row.
    void resultSet(const db::Dataset &rows, int firstRow = 0, int rowCount = -1);
    // The COLMETADATA of a result set sent in parts, typed by its first rows (texts and binaries as (max),
    // integers as bigint); then its rows, part by part, in those types.
    std::vector<WireType> streamedMetadata(const db::Dataset &firstRows);
    void rows(const db::Dataset &rows, int firstRow, const std::vector<WireType> &wires);
    void returnStatus(qint32 value);
    void returnValue(int ordinal, const QString &name, const db::Value &value, db::Type declared);
    void done(quint8 token, quint16 status, quint64 rowCount);

    const QByteArray &bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }
    // Takes the first `count` bytes out (a part of the message sent ahead).
    QByteArray takeFront(qsizetype count);

private:
    void message(quint8 token, int number, int state, int severity, const QString &text, int line);
    void metadata(const db::Dataset &rows, const std::vector<WireType> &wires);
    QByteArray bytes_;
};

enum DoneToken : quint8 { tokenDone = 0xFD, tokenDoneProc = 0xFE, tokenDoneInProc = 0xFF };

// Reads the fields of a request, throwing std::runtime_error past its end.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes, qsizetype at = 0) : bytes_(bytes), at_(at) {}
    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    QByteArray take(qsizetype count);
    QString ucs2(qsizetype characters);
    bool atEnd() const { return at_ >= bytes_.size(); }
    qsizetype position() const { return at_; }
    void skip(qsizetype count) { take(count); }

private:
    const QByteArray &bytes_;
    qsizetype at_;
};

// One parameter of an RPC request: its name, whether it is an output, its value and kind.
struct RpcParam
{
    QString name;
    bool output = false;
    db::Value value;
    db::Type type = db::Type::Null;
};

struct RpcRequest
{
    QString procedure; // empty when called by number
    quint16 procedureId = 0;
    std::vector<RpcParam> params;
};

// Reads an RPC request after its ALL_HEADERS.
RpcRequest readRpc(Reader &reader);
// Skips the ALL_HEADERS of a batch, RPC or transaction manager request.
void skipAllHeaders(Reader &reader);

// The header and body of a message split into packets of at most `packetSize` bytes; without `last` the
// final packet is not marked as the message's end (more follow).
QByteArray packets(quint8 type, const QByteArray &body, int packetSize, bool last = true);

} // namespace tdspeer
