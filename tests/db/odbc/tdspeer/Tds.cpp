#include "tests/db/odbc/tdspeer/Tds.h"

#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace tdspeer {

namespace {

using db::Type;
using db::Value;

// Latin1_General_CI_AS: code page 1252 (LCID 1033), case- and accent-insensitive as the database's default.
const char collation[5] = {0x09, 0x04, char(0xD0), 0x00, 0x00};

// The upper half of code page 1252 where it differs from Latin-1.
const char16_t cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                 0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

QString fromCp1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = quint8(c);
        text += QChar(b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

template <typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

QByteArray ucs2(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text)
        put<quint16>(bytes, c.unicode());
    return bytes;
}

void putBVarchar(QByteArray &out, const QString &text)
{
    out.append(char(quint8(text.size())));
    out.append(ucs2(text));
}

void putUsVarchar(QByteArray &out, const QString &text)
{
    put<quint16>(out, quint16(text.size()));
    out.append(ucs2(text));
}

// A token whose body follows a two-byte length.
void putSized(QByteArray &out, quint8 token, const QByteArray &body)
{
    out.append(char(token));
    put<quint16>(out, quint16(body.size()));
    out.append(body);
}

constexpr int maxShortText = 4000; // characters of an nvarchar(n)
constexpr int maxShortBinary = 8000;

bool isNumber(Type type)
{
    return type == Type::Integer || type == Type::Decimal || type == Type::Float;
}

// Numbers of several kinds travel as the widest (an integer and a decimal as a decimal, a float wins).
Type sharedType(Type sofar, Type next)
{
    if (sofar == Type::Null || sofar == next)
        return next;
    if (isNumber(sofar) && isNumber(next))
        return sofar == Type::Float || next == Type::Float ? Type::Float : Type::Decimal;
    return Type::Text;
}

WireType wireTypeOf(const db::Column &column, const db::Dataset &rows, int index, int first, int count)
{
    WireType wire{column.type, 0, column.scale};
    for (int row = first; row < first + count; ++row) {
        const Value value = rows.value(row, index);
        if (value.isNull())
            continue;
        // A column the engine could not type, or typed as integer by its first rows: the kind its values
        // share, else text.
        const bool widens = column.type == Type::Null || column.type == Type::Integer;
        if (widens)
            wire.type = sharedType(wire.type, value.type());
        if (const auto *decimal = value.get<db::Decimal>(); decimal && widens)
            wire.scale = std::max(wire.scale, decimal->scale());
    }
    if (wire.type == Type::Integer)
        wire.length = 4;
    for (int row = first; row < first + count; ++row) {
        const Value value = rows.value(row, index);
        if (value.isNull())
            continue;
        if (wire.type == Type::Integer && (value.toInt() > INT32_MAX || value.toInt() < INT32_MIN))
            wire.length = 8;
        if (wire.type == Type::Text && value.toString().size() > maxShortText)
            wire.length = 0xFFFF;
        if (wire.type == Type::Binary && value.toBytes().size() > maxShortBinary)
            wire.length = 0xFFFF;
    }
    return wire;
}

WireType wireTypeOf(const Value &value, Type declared)
{
    db::Dataset one({db::Column{{}, declared == Type::Decimal ? Type::Null : declared, 0}});
    one.addRow({value});
    return wireTypeOf(one.columns()[0], one, 0, 0, 1);
}

void putTypeInfo(QByteArray &out, const WireType &wire)
{
    switch (wire.type) {
    case Type::Boolean:
        out.append(char(0x68)).append(char(1));
        return;
    case Type::Integer:
        out.append(char(0x26)).append(char(wire.length));
        return;
    case Type::Float:
        out.append(char(0x6D)).append(char(8));
        return;
    case Type::Decimal:
        out.append(char(0x6A)).append(char(17)).append(char(38)).append(char(wire.scale));
        return;
    case Type::Date:
        out.append(char(0x28));
        return;
    case Type::DateTime:
        out.append(char(0x6F)).append(char(8));
        return;
    case Type::Binary:
        out.append(char(0xA5));
        put<quint16>(out, wire.length == 0xFFFF ? 0xFFFF : maxShortBinary);
        return;
    case Type::Text:
    case Type::Null:
        out.append(char(0xE7));
        put<quint16>(out, wire.length == 0xFFFF ? 0xFFFF : 2 * maxShortText);
        out.append(collation, sizeof collation);
        return;
    }
}

// A (max) value in PLP chunks: its whole length, one chunk, the terminator.
void putPlp(QByteArray &out, const QByteArray *bytes)
{
    if (!bytes) {
        put<quint64>(out, ~quint64(0));
        return;
    }
    put<quint64>(out, quint64(bytes->size()));
    if (!bytes->isEmpty()) {
        put<quint32>(out, quint32(bytes->size()));
        out.append(*bytes);
    }
    put<quint32>(out, 0);
}

const QDate datetimeEpoch(1900, 1, 1);
const QDate dateEpoch(1, 1, 1);

void putValue(QByteArray &out, const WireType &wire, const Value &value)
{
    const bool null = value.isNull();
    switch (wire.type) {
    case Type::Boolean:
        out.append(char(null ? 0 : 1));
        if (!null)
            out.append(char(value.toBool() ? 1 : 0));
        return;
    case Type::Integer:
        out.append(char(null ? 0 : wire.length));
        if (!null && wire.length == 4)
            put<qint32>(out, qint32(value.toInt()));
        else if (!null)
            put<qint64>(out, value.toInt());
        return;
    case Type::Float:
        out.append(char(null ? 0 : 8));
        if (!null)
            put<double>(out, value.toDouble());
        return;
    case Type::Decimal: {
        out.append(char(null ? 0 : 17));
        if (null)
            return;
        const db::int128::Wide units = value.toDecimal(wire.scale).rescaled(wire.scale).units();
        out.append(char(units < 0 ? 0 : 1));
        auto magnitude = db::int128::UWide(units < 0 ? -units : units);
        for (int i = 0; i < 16; ++i, magnitude >>= 8)
            out.append(char(quint8(magnitude & 0xFF)));
        return;
    }
    case Type::Date: {
        out.append(char(null ? 0 : 3));
        if (null)
            return;
        const qint64 days = dateEpoch.daysTo(value.toDate());
        for (int i = 0; i < 3; ++i)
            out.append(char(quint8(days >> (8 * i))));
        return;
    }
    case Type::DateTime: {
        out.append(char(null ? 0 : 8));
        if (null)
            return;
        const QDateTime when = value.toDateTime();
        put<qint32>(out, qint32(datetimeEpoch.daysTo(when.date())));
        // Three hundredths of a second, rounded as the server stores a datetime.
        put<quint32>(out, quint32((qint64(when.time().msecsSinceStartOfDay()) * 3 + 5) / 10));
        return;
    }
    case Type::Binary:
    case Type::Text:
    case Type::Null: {
        const QByteArray bytes = wire.type == Type::Binary ? value.toBytes() : ucs2(value.toString());
        if (wire.length == 0xFFFF) {
            putPlp(out, null ? nullptr : &bytes);
            return;
        }
        put<quint16>(out, null ? 0xFFFF : quint16(bytes.size()));
        if (!null)
            out.append(bytes);
        return;
    }
    }
}

} // namespace

void Tokens::loginAck(const QString &program)
{
    QByteArray body;
    body.append(char(1));                         // T-SQL
    body.append(QByteArray::fromHex("74000004")); // TDS 7.4
    putBVarchar(body, program);
    body.append(QByteArray::fromHex("10000000")); // version 16.0.0.0
    putSized(bytes_, 0xAD, body);
}

void Tokens::envChange(quint8 type, const QString &newValue, const QString &oldValue)
{
    QByteArray body;
    body.append(char(type));
    putBVarchar(body, newValue);
    putBVarchar(body, oldValue);
    putSized(bytes_, 0xE3, body);
}

void Tokens::collationChange()
{
    QByteArray body;
    body.append(char(7)).append(char(sizeof collation)).append(collation, sizeof collation).append(char(0));
    putSized(bytes_, 0xE3, body);
}

void Tokens::transactionChange(quint8 type, quint64 descriptor)
{
    QByteArray value;
    put<quint64>(value, descriptor);
    QByteArray body;
    body.append(char(type));
    if (type == 8)
        body.append(char(8)).append(value).append(char(0));
    else
        body.append(char(0)).append(char(8)).append(value);
    putSized(bytes_, 0xE3, body);
}

void Tokens::message(quint8 token, int number, int state, int severity, const QString &text, int line)
{
    QByteArray body;
    put<qint32>(body, number);
    body.append(char(state)).append(char(severity));
    putUsVarchar(body, text);
    putBVarchar(body, "SOLVENA-TDSPEER");
    putBVarchar(body, QString());
    put<qint32>(body, line);
    putSized(bytes_, token, body);
}

void Tokens::info(int number, int state, int severity, const QString &text, int line)
{
    message(0xAB, number, state, severity, text, line);
}

void Tokens::error(int number, int state, int severity, const QString &text, int line)
{
    message(0xAA, number, state, severity, text, line);
}

void Tokens::metadata(const db::Dataset &rows, const std::vector<WireType> &wires)
{
    bytes_.append(char(0x81));
    put<quint16>(bytes_, quint16(rows.columnCount()));
    for (int c = 0; c < rows.columnCount(); ++c) {
        put<quint32>(bytes_, 0);      // user type
        put<quint16>(bytes_, 0x0001); // nullable
        putTypeInfo(bytes_, wires[size_t(c)]);
        putBVarchar(bytes_, rows.columns()[size_t(c)].name);
    }
}

void Tokens::resultSet(const db::Dataset &rows, int firstRow, int rowCount)
{
    if (rowCount < 0)
        rowCount = rows.rowCount() - firstRow;
    std::vector<WireType> wires;
    for (int c = 0; c < rows.columnCount(); ++c)
        wires.push_back(wireTypeOf(rows.columns()[size_t(c)], rows, c, firstRow, rowCount));
    metadata(rows, wires);
    db::Dataset part(rows.columns());
    for (int r = firstRow; r < firstRow + rowCount; ++r)
        part.addRow(rows.row(r));
    this->rows(part, 0, wires);
}

std::vector<WireType> Tokens::streamedMetadata(const db::Dataset &firstRows)
{
    std::vector<WireType> wires;
    for (int c = 0; c < firstRows.columnCount(); ++c) {
        WireType wire = wireTypeOf(firstRows.columns()[size_t(c)], firstRows, c, 0, firstRows.rowCount());
        if (wire.type == Type::Integer)
            wire.length = 8;
        if (wire.type == Type::Text || wire.type == Type::Null || wire.type == Type::Binary)
            wire.length = 0xFFFF;
        wires.push_back(wire);
    }
    metadata(firstRows, wires);
    return wires;
}

void Tokens::rows(const db::Dataset &rows, int firstRow, const std::vector<WireType> &wires)
{
    for (int r = firstRow; r < rows.rowCount(); ++r) {
        bytes_.append(char(0xD1));
        for (int c = 0; c < rows.columnCount(); ++c)
            putValue(bytes_, wires[size_t(c)], rows.value(r, c));
    }
}

QByteArray Tokens::takeFront(qsizetype count)
{
    const QByteArray front = bytes_.left(count);
    bytes_.remove(0, count);
    return front;
}

void Tokens::returnStatus(qint32 value)
{
    bytes_.append(char(0x79));
    put<qint32>(bytes_, value);
}

void Tokens::returnValue(int ordinal, const QString &name, const Value &value, Type declared)
{
    const WireType wire = wireTypeOf(value, declared);
    bytes_.append(char(0xAC));
    put<quint16>(bytes_, quint16(ordinal));
    putBVarchar(bytes_, name);
    bytes_.append(char(0x01)); // an output parameter
    put<quint32>(bytes_, 0);
    put<quint16>(bytes_, 0x0001);
    putTypeInfo(bytes_, wire);
    putValue(bytes_, wire, value);
}

void Tokens::done(quint8 token, quint16 status, quint64 rowCount)
{
    bytes_.append(char(token));
    put<quint16>(bytes_, status);
    put<quint16>(bytes_, 0xC1);
    put<quint64>(bytes_, rowCount);
}

quint8 Reader::u8()
{
    return quint8(take(1)[0]);
}

quint16 Reader::u16()
{
    return qFromLittleEndian<quint16>(take(2).constData());
}

quint32 Reader::u32()
{
    return qFromLittleEndian<quint32>(take(4).constData());
}

quint64 Reader::u64()
{
    return qFromLittleEndian<quint64>(take(8).constData());
}

QByteArray Reader::take(qsizetype count)
{
    if (count < 0 || at_ + count > bytes_.size())
        throw std::runtime_error("request ends early");
    const QByteArray part = bytes_.mid(at_, count);
    at_ += count;
    return part;
}

QString Reader::ucs2(qsizetype characters)
{
    const QByteArray bytes = take(2 * characters);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), characters);
}

void skipAllHeaders(Reader &reader)
{
    const quint32 total = reader.u32();
    reader.skip(qsizetype(total) - 4);
}

namespace {

QByteArray readPlp(Reader &reader, bool &null)
{
    const quint64 total = reader.u64();
    null = total == ~quint64(0);
    QByteArray bytes;
    if (null)
        return bytes;
    for (quint32 chunk = reader.u32(); chunk != 0; chunk = reader.u32())
        bytes += reader.take(chunk);
    return bytes;
}

qint64 signedLittle(const QByteArray &bytes)
{
    quint64 value = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    const int bits = int(bytes.size()) * 8;
    if (bits < 64 && (value >> (bits - 1)) & 1)
        value |= ~quint64(0) << bits;
    return qint64(value);
}

quint64 unsignedLittle(const QByteArray &bytes)
{
    quint64 value = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

QTime timeOf(const QByteArray &bytes, int scale)
{
    double seconds = double(unsignedLittle(bytes));
    for (int i = 0; i < scale; ++i)
        seconds /= 10;
    return QTime::fromMSecsSinceStartOfDay(int(seconds * 1000 + 0.5));
}

Value moneyOf(const QByteArray &bytes)
{
    qint64 units;
    if (bytes.size() == 8) {
        const qint64 high = qint32(qFromLittleEndian<quint32>(bytes.constData()));
        const quint64 low = qFromLittleEndian<quint32>(bytes.constData() + 4);
        units = qint64((quint64(high) << 32) | low);
    } else {
        units = qint32(qFromLittleEndian<quint32>(bytes.constData()));
    }
    return db::Decimal(units, 4);
}

Value datetimeOf(const QByteArray &bytes)
{
    if (bytes.size() == 4) {
        const QDate day = datetimeEpoch.addDays(qFromLittleEndian<quint16>(bytes.constData()));
        return QDateTime(day, QTime(0, 0).addSecs(60 * qFromLittleEndian<quint16>(bytes.constData() + 2)));
    }
    const QDate day = datetimeEpoch.addDays(qint32(qFromLittleEndian<quint32>(bytes.constData())));
    const quint32 ticks = qFromLittleEndian<quint32>(bytes.constData() + 4);
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int((qint64(ticks) * 10 + 1) / 3)));
}

Value decimalOf(const QByteArray &bytes, int scale)
{
    db::int128::UWide magnitude = 0;
    for (qsizetype i = bytes.size() - 1; i >= 1; --i)
        magnitude = (magnitude << 8) | quint8(bytes[i]);
    const auto units = db::int128::Wide(magnitude);
    return db::Decimal::fromUnits(bytes[0] == 0 ? -units : units, scale);
}

// A fixed-length type's length; -1 for any other.
int fixedLength(quint8 type)
{
    switch (type) {
    case 0x1F:
        return 0;
    case 0x30:
    case 0x32:
        return 1;
    case 0x34:
        return 2;
    case 0x38:
    case 0x3B:
    case 0x7A:
    case 0x3A:
        return 4;
    case 0x7F:
    case 0x3E:
    case 0x3C:
    case 0x3D:
        return 8;
    default:
        return -1;
    }
}

Type kindOf(quint8 type)
{
    switch (type) {
    case 0x1F:
        return Type::Null;
    case 0x30:
    case 0x34:
    case 0x38:
    case 0x7F:
    case 0x26:
        return Type::Integer;
    case 0x32:
    case 0x68:
        return Type::Boolean;
    case 0x3B:
    case 0x3E:
    case 0x6D:
        return Type::Float;
    case 0x3C:
    case 0x7A:
    case 0x6E:
    case 0x6A:
    case 0x6C:
    case 0x37:
    case 0x3F:
        return Type::Decimal;
    case 0x28:
        return Type::Date;
    case 0x3D:
    case 0x3A:
    case 0x6F:
    case 0x29:
    case 0x2A:
        return Type::DateTime;
    case 0xA5:
    case 0xAD:
    case 0x22:
        return Type::Binary;
    default:
        return Type::Text;
    }
}

// Decodes one value of a type from its bytes (not null).
Value valueOf(quint8 type, const QByteArray &bytes, int scale)
{
    switch (type) {
    case 0x30:
    case 0x34:
    case 0x38:
    case 0x7F:
    case 0x26:
        return type == 0x30 ? qint64(quint8(bytes[0])) : signedLittle(bytes);
    case 0x32:
    case 0x68:
        return bytes[0] != 0;
    case 0x3B:
    case 0x3E:
    case 0x6D:
        return bytes.size() == 4 ? double(qFromLittleEndian<float>(bytes.constData()))
                                 : qFromLittleEndian<double>(bytes.constData());
    case 0x3C:
    case 0x7A:
    case 0x6E:
        return moneyOf(bytes);
    case 0x3D:
    case 0x3A:
    case 0x6F:
        return datetimeOf(bytes);
    case 0x6A:
    case 0x6C:
    case 0x37:
    case 0x3F:
        return decimalOf(bytes, scale);
    case 0x28:
        return dateEpoch.addDays(qint64(unsignedLittle(bytes)));
    case 0x29:
        return QDateTime(datetimeEpoch, timeOf(bytes, scale));
    case 0x2A: {
        const qsizetype timeBytes = bytes.size() - 3;
        return QDateTime(dateEpoch.addDays(qint64(unsignedLittle(bytes.mid(timeBytes)))),
                         timeOf(bytes.left(timeBytes), scale));
    }
    case 0xA7:
    case 0xAF:
    case 0x23:
        return fromCp1252(bytes);
    case 0xE7:
    case 0xEF:
    case 0x63:
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    case 0xA5:
    case 0xAD:
    case 0x22:
        return bytes;
    default:
        throw std::runtime_error(
            QString("the peer does not read the type 0x%1").arg(type, 2, 16).toStdString());
    }
}

// TYPE_INFO and the value that follows it.
Value readTypedValue(Reader &reader, Type &kind)
{
    const quint8 type = reader.u8();
    kind = kindOf(type);
    const int fixed = fixedLength(type);
    if (fixed >= 0)
        return fixed == 0 ? Value() : valueOf(type, reader.take(fixed), 0);
    int scale = 0;
    switch (type) {
    case 0x26:
    case 0x68:
    case 0x6D:
    case 0x6E:
    case 0x6F:
        reader.u8();
        break;
    case 0x6A:
    case 0x6C:
    case 0x37:
    case 0x3F:
        reader.u8();
        reader.u8();
        scale = reader.u8();
        break;
    case 0x28:
        break;
    case 0x29:
    case 0x2A:
        scale = reader.u8();
        break;
    case 0xA7:
    case 0xAF:
    case 0xE7:
    case 0xEF:
    case 0xA5:
    case 0xAD: {
        const quint16 maximum = reader.u16();
        if (type != 0xA5 && type != 0xAD)
            reader.skip(5);
        if (maximum == 0xFFFF) {
            bool null = false;
            const QByteArray bytes = readPlp(reader, null);
            return null ? Value() : valueOf(type, bytes, 0);
        }
        const quint16 length = reader.u16();
        return length == 0xFFFF ? Value() : valueOf(type, reader.take(length), 0);
    }
    case 0x23:
    case 0x63:
    case 0x22: {
        reader.u32();
        if (type != 0x22)
            reader.skip(5);
        const quint32 length = reader.u32();
        return length == 0xFFFFFFFF ? Value() : valueOf(type, reader.take(length), 0);
    }
    default:
        throw std::runtime_error(
            QString("the peer does not read the type 0x%1").arg(type, 2, 16).toStdString());
    }
    const quint8 length = reader.u8();
    return length == 0 ? Value() : valueOf(type, reader.take(length), scale);
}

} // namespace

RpcRequest readRpc(Reader &reader)
{
    RpcRequest request;
    const quint16 nameLength = reader.u16();
    if (nameLength == 0xFFFF)
        request.procedureId = reader.u16();
    else
        request.procedure = reader.ucs2(nameLength);
    reader.u16(); // option flags
    while (!reader.atEnd()) {
        RpcParam param;
        param.name = reader.ucs2(reader.u8());
        param.output = (reader.u8() & 0x01) != 0;
        param.value = readTypedValue(reader, param.type);
        request.params.push_back(std::move(param));
    }
    return request;
}

QByteArray packets(quint8 type, const QByteArray &body, int packetSize, bool lastPart)
{
    QByteArray out;
    const qsizetype room = packetSize - 8;
    quint8 id = 1;
    qsizetype at = 0;
    do {
        const qsizetype size = std::min(room, body.size() - at);
        const bool last = lastPart && at + size >= body.size();
        out.append(char(type)).append(char(last ? 0x01 : 0x00));
        out.append(char(quint8((size + 8) >> 8))).append(char(quint8((size + 8) & 0xFF)));
        out.append(char(0)).append(char(0x33)).append(char(id++)).append(char(0));
        out.append(body.mid(at, size));
        at += size;
    } while (at < body.size());
    return out;
}

} // namespace tdspeer
