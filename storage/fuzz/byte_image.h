// Byte images of stored files written field by field from their layouts, big-endian: for the
// tests' expected files and the fuzz entries' well-formed templates. Test and fuzz code only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/files/container_header.h"

namespace byte_image {

using Bytes = std::vector<uint8_t>;

inline void be16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline void be32(Bytes& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void text(Bytes& out, const char* s, size_t n) {
    out.insert(out.end(), s, s + n);
}

// A picture's image record: "0100", the data size, the count, width, height, format and the
// compressed mark (stored little-endian).
inline void picture_record(Bytes& out, uint32_t data_size, uint16_t count, uint16_t width,
                           uint16_t height, uint16_t format, bool compressed) {
    text(out, "0100", 4);
    be32(out, data_size);
    be16(out, count);
    be16(out, width);
    be16(out, height);
    be16(out, format);
    text(out, compressed ? "\1\0\0\0" : "\0\0\0\0", 4);
}

// A sealed container header of a type and file size, as stored (inverted).
inline Bytes stored_container(uint8_t type, uint32_t size) {
    ContainerHeader header{};
    fls_header_template(header);
    header.bytes[CONTAINER_TYPE] = type;
    fls_header_set_size(size, header);
    fls_header_seal(header);
    fls_header_invert(header);
    return Bytes(header.bytes, header.bytes + CONTAINER_HEADER_SIZE);
}

}  // namespace byte_image
