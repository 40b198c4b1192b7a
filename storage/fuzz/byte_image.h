// Byte images of stored files written field by field from their layouts, big-endian: for the
// tests' expected files and the fuzz entries' well-formed templates. Test and fuzz code only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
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

// Where the records of a memory file lie, read from a file known to be whole (32-byte header,
// then groups of a 20-byte record and items of a 24-byte record and their data): each item's
// record and the end of its data by (folder, item), each group's record by name.
struct MemfileLayout {
    std::map<std::pair<std::string, std::string>, std::pair<uint32_t, uint32_t>> items;
    std::map<std::string, uint32_t> groups;
};

inline MemfileLayout memfile_layout(const Bytes& file) {
    const auto name = [&file](size_t at, size_t n) {
        const auto* text = reinterpret_cast<const char*>(&file[at]);
        return std::string(text, strnlen(text, n));
    };
    const auto get32 = [&file](size_t at) {
        return static_cast<uint32_t>(file[at]) << 24 | static_cast<uint32_t>(file[at + 1]) << 16 |
               static_cast<uint32_t>(file[at + 2]) << 8 | file[at + 3];
    };
    MemfileLayout out;
    uint32_t pos = CONTAINER_HEADER_SIZE;
    while (pos + 20 <= file.size()) {
        out.groups[name(pos, 18)] = pos;
        const auto count = static_cast<uint16_t>(file[pos + 18] << 8 | file[pos + 19]);
        pos += 20;
        for (uint16_t k = 0; k < count && pos + 24 <= file.size(); ++k) {
            const uint32_t end = pos + 24 + get32(pos + 17);
            out.items[{name(pos, 8), name(pos + 8, 8)}] = {pos, end};
            pos = end;
        }
    }
    return out;
}

// The offset of the size in an item record.
constexpr uint32_t MEMFILE_RECORD_SIZE_FIELD = 17;

}  // namespace byte_image
