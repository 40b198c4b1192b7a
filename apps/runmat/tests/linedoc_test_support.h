// Helpers of the line-document tests: an item's bytes as main memory holds them, and a text
// record with the default colours. Test code only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engines/linedoc/linedoc_item.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

namespace linedoc_test {

// The item's bytes as they stand in main memory; empty when it is missing.
inline std::vector<uint8_t> item_bytes(const char* folder, const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(folder, name, &size, nullptr, nullptr, &data) != 0) return {};
    const uint8_t* p = mcs_at(data);
    return std::vector<uint8_t>(p, p + size);
}

inline MathEditRecord text_record(const std::string& text) {
    MathEditRecord r{};
    std::memcpy(r.text, text.c_str(), text.size() + 1);
    std::memset(r.colour, 'p', sizeof r.colour);
    return r;
}

}  // namespace linedoc_test
