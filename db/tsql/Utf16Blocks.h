#pragma once

#include <QtGlobal>
#include <cstring>

// Four UTF-16 units read as one 64-bit block, a 16-bit lane each: short names are checked and copied a
// block at a time. Callers with four units or more take the last block overlapping the one before.
namespace db::tsql::blocks {

constexpr quint64 lanes = 0x0001000100010001; // 1 in every lane

inline quint64 at(const char16_t *units)
{
    quint64 block;
    std::memcpy(&block, units, sizeof block);
    return block;
}

inline void put(char16_t *to, quint64 block)
{
    std::memcpy(to, &block, sizeof block);
}

// Whether every lane holds an ASCII character.
inline bool allAscii(quint64 block)
{
    return (block & (0xFF80 * lanes)) == 0;
}

// Bit 7 of each lane that lies in 'a'..'z': adding 0x80 - 'a' sets it, adding 0x7F - 'z' does not. An ASCII
// lane never carries into the next; one beyond ASCII may, so check allAscii() as well.
inline quint64 lowercaseLanes(quint64 block)
{
    return (block + (0x80 - 'a') * lanes) & ~(block + (0x7F - 'z') * lanes) & (0x80 * lanes);
}

} // namespace db::tsql::blocks
