// Helpers of the evaluation tool's files (see eval_util.h).
#include "devtools/evaltool/eval_util.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>

// Gives the tool its clock, its CR LF text lines and its case-blind comparison, and wraps the
// checked opener for the files it writes. Such a file goes from eval_open_write through writes on
// its stream to a closing call, which commits or discards the copy. A write error stays with the
// stream, so eval_close_and_drop_empty can still find it through eval_write_failed, even if the
// caller ignored the failed write.
int64_t eval_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Empty when the time cannot be converted, and also when the text with its final zero does not fit
// in 256 bytes, since strftime then returns 0.
std::string eval_local_time(const char* format, int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    char text[256];
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

bool eval_read_lines(const std::filesystem::path& path, std::vector<std::string>* lines) {
    lines->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the CR in the line. One is taken off, so "a\r\n\r\nb" gives "a", ""
        // and "b".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
    }
    return true;
}

bool eval_write_line(std::FILE* file, const std::string& text) {
    if (file == nullptr) return false;
    const std::string line = text + "\r\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // The flush stands left of && so that it runs even after a short write.
    return std::fflush(file) == 0 && written;
}

bool eval_equal_nocase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts keep bytes from 0x80 up from reaching toupper as negative values, which it
        // does not allow.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Both strings must have at least count characters: "ABCdef" and "abx" match for a count of 2 but
// not for 3 or 4.
bool eval_prefix_nocase(const std::string& text, const std::string& prefix, size_t count) {
    if (text.size() < count || prefix.size() < count) return false;
    return eval_equal_nocase(text.substr(0, count), prefix.substr(0, count));
}

int64_t eval_file_length(std::FILE* file) {
    if (file == nullptr) return -1;
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    (void)std::fseek(file, at, SEEK_SET);
    return end;
}

bool eval_open_write(const std::filesystem::path& root, const std::filesystem::path& path,
                     bool keep_old, WriteFile* file) {
    WriteOptions options;
    options.start = keep_old ? WriteStart::OLD_CONTENTS : WriteStart::EMPTY;
    if (platform_write_open(root, path, file, options) != FileWrite::OK) return false;
    if (platform_write_stream(file) != nullptr) return true;
    // The opener succeeded but gave no stream, so the copy is dropped here to keep the promise
    // that nothing stays open on false.
    platform_write_discard(file);
    return false;
}

bool eval_close(WriteFile* file) {
    if (!file->is_open()) return true;
    return platform_write_commit(file) == FileWrite::OK;
}

bool eval_write_failed(WriteFile* file) {
    if (!file->is_open()) return false;
    // The flush comes first so that bytes still in the buffer meet a full disk now and not after
    // the answer.
    return std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0 ||
           file->failure != FileWrite::OK;
}

bool eval_close_and_drop_empty(WriteFile* file, const std::filesystem::path& path) {
    if (!file->is_open()) return true;
    // This must come before the length test: a file whose writes all failed may also have length
    // 0, and would then cause the old file to be deleted.
    if (eval_write_failed(file)) {
        // What it holds is not what was written: the old file stays.
        platform_write_discard(file);
        return false;
    }
    if (eval_file_length(file->stream) != 0) return eval_close(file);
    platform_write_discard(file);
    std::error_code error;
    std::filesystem::remove(path, error);
    return true;
}

// The flush must precede the cut, or buffered bytes would land in the file after it. The seek is
// needed because the old position may lie past the new end, and writing there would leave a gap of
// zeros.
bool eval_cut(WriteFile* file, uint64_t length) {
    if (file->stream == nullptr || std::fflush(file->stream) != 0 ||
        ::ftruncate(file->fd, static_cast<off_t>(length)) != 0) {
        return false;
    }
    return std::fseek(file->stream, 0, SEEK_END) == 0;
}
