// Big-endian 16- and 32-bit numbers in byte buffers: the order of every number in the stored
// file formats (memory files, picture files, notebook files). Pure; any thread.
#pragma once

#include <cstdint>

inline uint16_t be_get16(const uint8_t* b) {
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}
inline uint32_t be_get32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}
inline void be_put16(uint8_t* b, uint16_t v) {
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}
inline void be_put32(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}
