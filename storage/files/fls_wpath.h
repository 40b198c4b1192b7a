// A growable 16-bit storage path for the storage-file modules that build paths from parts
// (a folder and a name, a prefix and a rest). Always ended by 0.
//
// Owned by the storage-file modules; callers outside storage use plain FlsChar buffers.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "storage/files/fls_path.h"
#include "storage/files/fls_types.h"

class FlsWidePath {
  public:
    FlsWidePath() : chars_{FLS_END} {}
    explicit FlsWidePath(std::string_view text) : FlsWidePath() { append(text); }
    // The characters of a path up to its end mark, at most FLS_PATH_BUFFER of them.
    explicit FlsWidePath(const FlsChar* path) : FlsWidePath() {
        const int32_t length = fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
        chars_.assign(path, path + length);
        chars_.push_back(FLS_END);
    }

    FlsWidePath& append(std::string_view text) {
        chars_.pop_back();
        for (const char c : text) chars_.push_back(static_cast<uint8_t>(c));
        chars_.push_back(FLS_END);
        return *this;
    }
    FlsWidePath& append(const FlsWidePath& other) {
        chars_.pop_back();
        chars_.insert(chars_.end(), other.chars_.begin(), other.chars_.end());
        return *this;
    }
    // The first n characters (all when n is larger).
    FlsWidePath prefix(size_t n) const {
        FlsWidePath result;
        result.chars_.assign(chars_.begin(),
                             chars_.begin() + static_cast<long>(std::min(n, size())));
        result.chars_.push_back(FLS_END);
        return result;
    }
    // The characters from position n on.
    FlsWidePath suffix(size_t n) const {
        FlsWidePath result;
        if (n < size())
            result.chars_.assign(chars_.begin() + static_cast<long>(n), chars_.end());
        else
            result.chars_.assign(1, FLS_END);
        return result;
    }

    size_t size() const { return chars_.size() - 1; }
    const FlsChar* c_str() const { return chars_.data(); }
    // The low bytes as 8-bit text.
    std::string narrow() const {
        std::string text;
        for (size_t i = 0; i < size(); ++i) text.push_back(static_cast<char>(chars_[i] & 0xFF));
        return text;
    }

  private:
    std::vector<FlsChar> chars_;
};
