// The Geometry document item: a main-memory item of type byte 0xD4 in the folder "@GEOM" that
// holds the persistence stream of one document (apps/geometry/model/persist/ writes and reads
// it). The stream has no fixed record layout; what is fixed here is its byte order: every
// integer big-endian, and a working-form number as its bytes 0 to 9 as they stand followed by
// its exponent word high byte first (the word is little-endian in memory).
#pragma once

#include <cstdint>
#include <cstring>

#include "number/number_forms.h"

constexpr uint8_t GEOM_ITEM_TYPE = 0xD4;
constexpr size_t GEOM_NUMBER_BYTES = 12;

inline void geom_put_u16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

inline void geom_put_u32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

inline uint16_t geom_get_u16(const uint8_t* in) {
    return static_cast<uint16_t>((in[0] << 8) | in[1]);
}

inline uint32_t geom_get_u32(const uint8_t* in) {
    return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | in[3];
}

// A working-form number in the stream form (bytes 10 and 11 exchanged).
inline void geom_number_to_stream(const BcdWorkNumber& x, uint8_t out[GEOM_NUMBER_BYTES]) {
    static_assert(sizeof(BcdWorkNumber) == GEOM_NUMBER_BYTES);
    std::memcpy(out, &x, 10);
    geom_put_u16(out + 10, x.exp);
}

// Whether a number read from a stream can be computed with: a finite number's mantissa digits
// and exponent word are decimal digits (0-9 in every nibble, the sign 0x5000 aside), and so are
// its two reserved bytes. The other kinds (infinities, UNDEF, truth and error values) are never
// computed with and pass.
inline bool geom_number_is_well_formed(const BcdWorkNumber& x) {
    if ((x.mant[0] & 0xF0) != 0) return true;
    if ((x.mant[0] & 0x0F) > 9) return false;
    for (int i = 1; i < 8; ++i) {
        if ((x.mant[i] >> 4) > 9 || (x.mant[i] & 0x0F) > 9) return false;
    }
    for (const uint8_t b : x.zero) {
        if ((b >> 4) > 9 || (b & 0x0F) > 9) return false;
    }
    const uint16_t word = x.exp >= 0x5000 ? static_cast<uint16_t>(x.exp - 0x5000) : x.exp;
    for (int shift = 0; shift < 16; shift += 4) {
        if (((word >> shift) & 0xF) > 9) return false;
    }
    return true;
}

inline BcdWorkNumber geom_number_from_stream(const uint8_t in[GEOM_NUMBER_BYTES]) {
    BcdWorkNumber x{};
    std::memcpy(&x, in, 10);
    x.exp = geom_get_u16(in + 10);
    return x;
}
