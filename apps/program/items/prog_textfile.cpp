// Program text files: writer, reader, export, probe and import (see prog_textfile.h).
#include "apps/program/items/prog_textfile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/busy.h"
#include "eval/token_names.h"
#include "number/number_forms.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "sysui/error_box.h"

namespace {

// Starts with an apostrophe, which puts prog_text_quote_state into state 1, so a header left to
// the body is read with the twin names up to its line end.
constexpr std::string_view HEADER_RUN = "'ProgramMode:RUN";
constexpr std::string_view HEADER_BASE = "'ProgramMode:BASE";
constexpr std::string_view LINE_END = "\r\n";
// The position is the group number used by tok_name_table. Group 0 has no lead byte and holds the
// one-byte tokens.
constexpr uint8_t LEAD_BYTES[TOKEN_NAME_GROUPS] = {0, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7};
constexpr int NAME_COUNT = TOKEN_NAME_GROUPS * 256;
constexpr uint8_t TOKEN_X_VARIABLE = 0x90;
constexpr uint8_t TOKEN_LETTER_X = 0x58;
constexpr uint8_t TOKEN_NEWLINE = 0x0D;

// Answers 0 for a byte that leads no pair, which is also the group to look it up in. The search
// therefore starts at 1.
int group_of_lead(uint8_t byte) {
    for (int g = 1; g < TOKEN_NAME_GROUPS; ++g) {
        if (LEAD_BYTES[g] == byte) return g;
    }
    return 0;
}

// An entry of the twin index that stands for the old twin of its code (tok_name_old_twin).
constexpr uint16_t OLD_TWIN = 0x800;

// Turns an index entry back into a token code: 0x0241 is group 2, code 0x41, and gives 0xF741;
// 0x0041 gives 0x41. The old twin mark is removed first, as it would otherwise count as part of
// the group.
uint32_t token_of(uint16_t entry) {
    const int group = (entry & ~OLD_TWIN) >> 8;
    return group == 0 ? entry & 0xFFu : uint32_t{LEAD_BYTES[group]} << 8 | (entry & 0xFFu);
}

// The mark must be tested before the table lookup, because entry >> 8 is no valid group while it
// is set.
const char* name_of(uint16_t entry, bool twin) {
    if ((entry & OLD_TWIN) != 0) return tok_name_old_twin(token_of(entry));
    return tok_name_table(entry >> 8, twin)[entry & 0xFF];
}

// One name set ordered by name: entries {group << 8 | code}, compared byte-wise, a prefix first.
// The twin set also holds the old twins of the one-character names, so that files written when
// "+" inside a string was spelled "_+_" still read.
struct NameIndex {
    // Twice the number of codes, since a code may add a second entry for its old twin. Only the
    // first count entries are in use.
    std::array<uint16_t, 2 * NAME_COUNT> entries;
    int count;
    bool twin;
    // Length of the longest name in the set; it bounds both the bytes fetched and the first length
    // tried for a match.
    int longest;
};

void prog_text_sort_names(NameIndex& index, bool twin) {
    index.twin = twin;
    index.longest = 0;
    index.count = 0;
    for (int i = 0; i < NAME_COUNT; ++i) {
        index.entries[index.count++] = static_cast<uint16_t>(i);
        if (twin && tok_name_old_twin(token_of(static_cast<uint16_t>(i))) != nullptr) {
            index.entries[index.count++] = static_cast<uint16_t>(i | OLD_TWIN);
        }
    }
    // Measured over the finished list so that old twins count too; a longer old spelling would
    // otherwise never be tried.
    for (int i = 0; i < index.count; ++i) {
        index.longest = std::max<int>(index.longest, std::strlen(name_of(index.entries[i], twin)));
    }
    // find_name searches by halving, so the order here and its comparison must both come from
    // prog_textname_compare.
    std::sort(
        index.entries.begin(), index.entries.begin() + index.count,
        [twin](uint16_t a, uint16_t b) { return prog_textname_compare_index(a, b, twin) < 0; });
}

// The entry whose name is exactly text (an old twin answers its code's entry); -1 for none
// (empty names never match).
int find_name(const NameIndex& index, std::string_view text) {
    const auto end = index.entries.begin() + index.count;
    const auto found = std::lower_bound(index.entries.begin(), end, text,
                                        [&index](uint16_t e, std::string_view t) {
                                            return prog_textname_compare(t, e, index.twin) > 0;
                                        });
    // lower_bound gives the first name not less than text, which may be a longer or different one,
    // so equality is checked separately.
    if (found == end || prog_textname_compare(text, *found, index.twin) != 0) return -1;
    return *found & ~OLD_TWIN;
}

// Drops the first n bytes and moves the rest to the front, so the next token always starts at
// bytes[0]. n must not exceed count. The ranges may overlap, hence memmove.
void consume(ProgTextLookahead& ahead, int n) {
    std::memmove(ahead.bytes, ahead.bytes + n, static_cast<size_t>(ahead.count - n));
    ahead.count -= n;
}

// The view points into the lookahead itself and holds good only until the next consume or fill.
std::string_view view(const ProgTextLookahead& ahead) {
    return {reinterpret_cast<const char*>(ahead.bytes), static_cast<size_t>(ahead.count)};
}

// The length of the line end at position (CR LF, a lone CR or LF), 0 for none.
int line_end_at(const ProgTextLookahead& ahead, int position) {
    if (position >= ahead.count) return 0;
    if (ahead.bytes[position] == '\r') {
        return position + 1 < ahead.count && ahead.bytes[position + 1] == '\n' ? 2 : 1;
    }
    return ahead.bytes[position] == '\n' ? 1 : 0;
}

// Recognises the header line; the header and its line end are consumed when they are complete.
int prog_textfile_read_header(ProgTextLookahead& ahead, int* mode) {
    // Fetches as much as the lookahead holds, so that the header and both bytes of a CR LF can be
    // judged together.
    if (prog_text_fill_buffer(ahead, PROG_TEXT_LOOKAHEAD_MAX) != 0) return PROG_TEXT_READ_FAILED;
    if (ahead.count == 0) {
        *mode = PROG_TEXT_MODE_NONE;
        return PROG_TEXT_DONE;
    }
    const std::string_view text = view(ahead);
    for (const auto& [header, header_mode] :
         {std::pair{HEADER_RUN, PROG_TEXT_MODE_RUN}, std::pair{HEADER_BASE, PROG_TEXT_MODE_BASE}}) {
        if (!text.starts_with(header)) continue;
        const int end = line_end_at(ahead, static_cast<int>(header.size()));
        // A header text with no line end behind it is left to the body; the mode stays.
        if (end == 0) return PROG_TEXT_DONE;
        // Removes header and line end in one step: for the RUN header with CR LF that is 16 + 2 =
        // 18 bytes. The body then starts at bytes[0].
        consume(ahead, static_cast<int>(header.size()) + end);
        *mode = header_mode;
        return PROG_TEXT_DONE;
    }
    *mode = PROG_TEXT_MODE_NONE;
    return PROG_TEXT_DONE;
}

struct ReadToken {
    int length;  // 0..2 token bytes
    uint8_t bytes[2];
};

// The next token of the body by longest name match. Codes 0, 3, 6 (end of text), 8.
int prog_text_next_token(ProgTextLookahead& ahead, const NameIndex& plain, const NameIndex& twin,
                         int& state, ReadToken& token, int& consumed) {
    // The names depend on where the text stands: the plain set outside quotes and comments, the
    // twin set inside them. This mirrors the choice prog_tokens_to_text makes when writing.
    const NameIndex& names = state == 0 ? plain : twin;
    token.length = 0;
    consumed = 0;
    if (prog_text_fill_buffer(ahead, names.longest) != 0) return PROG_TEXT_READ_FAILED;
    if (ahead.count == 0) return 6;
    if (ahead.bytes[0] == 0) return PROG_TEXT_ZERO_BYTE;
    const std::string_view text = view(ahead);
    // Longest first, because a name can be the beginning of another: if the first 2 and the first
    // 5 bytes are both names, the 5 are taken as one token. Near the end of the text count limits
    // the length.
    for (int length = std::min(ahead.count, names.longest); length >= 1; --length) {
        const int entry = find_name(names, text.substr(0, static_cast<size_t>(length)));
        if (entry < 0) continue;
        consumed = length;
        const int group = entry >> 8;
        const uint8_t code = static_cast<uint8_t>(entry & 0xFF);
        // Only one-byte tokens may change the quote state. A trail byte can have the value of a
        // quote or a newline without being one.
        if (group == 0) {
            token.bytes[0] = code;
            token.length = 1;
            state = prog_text_quote_state(state, code);
        } else {
            token.bytes[0] = LEAD_BYTES[group];
            token.bytes[1] = code;
            token.length = 2;
        }
        consume(ahead, length);
        return PROG_TEXT_DONE;
    }
    // No name: a lone CR or LF is a line end. Any other byte would be lost, and the program
    // read back would differ from the text: the text is refused as unreadable.
    if (ahead.bytes[0] != '\r' && ahead.bytes[0] != '\n') return PROG_TEXT_UNREADABLE;
    consumed = 1;
    token.bytes[0] = TOKEN_NEWLINE;
    token.length = 1;
    state = 0;
    consume(ahead, 1);
    return PROG_TEXT_DONE;
}

// Adds to length even without a file, which lets prog_tokens_to_text measure a text with the same
// code that writes it. Progress advances only after the bytes were accepted.
int write_text(BufferedFile* file, uint32_t* length, std::string_view text,
               ProgressCounter* progress) {
    *length += static_cast<uint32_t>(text.size());
    if (file == nullptr || text.empty()) return PROG_TEXT_DONE;
    if (csv_file_write(file, text.data(), static_cast<int32_t>(text.size())) < 0) {
        return PROG_TEXT_WRITE_FAILED;
    }
    if (progress != nullptr) csv_progress_advance(progress, static_cast<uint32_t>(text.size()));
    return PROG_TEXT_DONE;
}

int flush(BufferedFile* file) {
    if (file != nullptr && csv_file_flush(file) < 0) return PROG_TEXT_WRITE_FAILED;
    return PROG_TEXT_DONE;
}

}  // namespace

// Compares as unsigned bytes, a prefix before the longer name, and reduces the result to -1, 0 or
// 1.
int prog_textname_compare(std::string_view text, uint16_t entry, bool twin) {
    const std::string_view name(name_of(entry, twin));
    const int c = text.compare(name);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int prog_textname_compare_index(uint16_t a, uint16_t b, bool twin) {
    return prog_textname_compare(name_of(a, twin), b, twin);
}

int prog_text_fill_buffer(ProgTextLookahead& ahead, int want) {
    if (want > PROG_TEXT_LOOKAHEAD_MAX) want = PROG_TEXT_LOOKAHEAD_MAX;
    // Tops up what is already there and does nothing when enough is buffered. Once at_end is set
    // the file is not asked again; fewer bytes than wanted is then a normal result, not an error.
    while (ahead.count < want && !ahead.at_end) {
        uint8_t byte = 0;
        const int got = csv_file_getc(ahead.file, &byte);
        if (got < 0) return PROG_TEXT_READ_FAILED;
        if (got == 0) {
            ahead.at_end = true;
            break;
        }
        ahead.bytes[ahead.count++] = byte;
    }
    return PROG_TEXT_DONE;
}

// State 0 is ordinary text, 1 a comment after an apostrophe, 2 a string. Each mark is inert inside
// the other: the tokens quote, apostrophe, quote go 0, 2, 2, 0. A newline returns to 0 even from
// an open string.
int prog_text_quote_state(int state, uint8_t token) {
    if (token == TOKEN_NEWLINE) return 0;
    if (token == '"') return state == 0 ? 2 : state == 2 ? 0 : state;
    if (token == '\'' && state == 0) return 1;
    return state;
}

// With a null file this only counts the text into length. Tokens end at count or at the first zero
// byte, whichever comes first; a mode other than RUN or BASE writes no header.
int prog_tokens_to_text(BufferedFile* file, uint32_t* length, const uint8_t* tokens, uint32_t count,
                        int mode, ProgressCounter* progress) {
    int state = 0;
    *length = 0;
    (void)busy_arm_break();
    if (mode == PROG_TEXT_MODE_RUN || mode == PROG_TEXT_MODE_BASE) {
        const std::string_view header = mode == PROG_TEXT_MODE_RUN ? HEADER_RUN : HEADER_BASE;
        int code = write_text(file, length, header, progress);
        if (code == PROG_TEXT_DONE) code = write_text(file, length, LINE_END, progress);
        if (code != PROG_TEXT_DONE) return code;
    }
    uint32_t i = 0;
    while (i < count) {
        uint8_t byte = tokens[i++];
        if (byte == 0) break;
        int group = group_of_lead(byte);
        if (group != 0) {
            if (i >= count) break;  // a lead byte without its trail byte
            byte = tokens[i++];
        } else if (byte == TOKEN_X_VARIABLE) {
            // The variable X is written with the name of the letter X. This applies to one-byte
            // tokens only; a trail byte 0x90 keeps its own name.
            byte = TOKEN_LETTER_X;
        }
        // The name is taken under the state before this token, so an opening quote uses the plain
        // table and its closing quote the twin table. The state must be updated after the write,
        // not before.
        const int code =
            write_text(file, length, tok_name_table(group, state != 0)[byte], progress);
        if (code != PROG_TEXT_DONE) return code;
        if (group == 0) state = prog_text_quote_state(state, byte);
        if (busy_tick_check_break() != 0) return PROG_TEXT_BREAK;
    }
    return flush(file);
}

// Capacity 0 means count only: buffer is not touched and may be null. Otherwise count is the
// number of bytes stored, also after a failure. No end byte is appended.
int prog_text_to_tokens(BufferedFile* file, uint8_t* buffer, uint32_t capacity, uint32_t* count,
                        int* mode, ProgressCounter* progress, int break_flag) {
    ProgTextLookahead ahead{file, {}, 0, false};
    *count = 0;
    const int header = prog_textfile_read_header(ahead, mode);
    if (header != PROG_TEXT_DONE) return header;
    // Bytes still waiting in the lookahead are left out, because the loop below reports them as
    // their names are consumed.
    if (progress != nullptr) csv_progress_advance(progress, file->total - ahead.count);
    // Both indexes live for this conversion only.
    static thread_local NameIndex plain;
    // Static storage keeps these large tables off the stack. They are sorted anew on each call, so
    // nothing carries over from an earlier conversion.
    static thread_local NameIndex twin;
    prog_text_sort_names(plain, false);
    prog_text_sort_names(twin, true);
    if (break_flag != 0) (void)busy_arm_break();
    int state = 0;
    for (;;) {
        ReadToken token{};
        int consumed = 0;
        const int code = prog_text_next_token(ahead, plain, twin, state, token, consumed);
        if (code == 6) return PROG_TEXT_DONE;
        if (code != PROG_TEXT_DONE) return code;
        *count += static_cast<uint32_t>(token.length);
        if (capacity != 0 && token.length > 0) {
            // A token is stored whole or not at all. With capacity 10 and 9 bytes stored, a
            // two-byte token makes 11, so count goes back to 9 and the buffer is reported full.
            if (*count > capacity) {
                *count -= static_cast<uint32_t>(token.length);
                return PROG_TEXT_BUFFER_FULL;
            }
            std::memcpy(buffer + *count - token.length, token.bytes, size_t(token.length));
            if (progress != nullptr) csv_progress_advance(progress, uint32_t(consumed));
        }
        // With break_flag 0 the conversion cannot be interrupted by the user and only keeps the
        // busy display going.
        if (break_flag != 0) {
            if (busy_tick_check_break() != 0) return PROG_TEXT_BREAK;
        } else {
            busy_show_first_frame();
        }
    }
}

int prog_textfile_export(const uint8_t* tokens, uint32_t* length, const FlsChar* path,
                         uint32_t count, int mode, ProgressCallback popup) {
    if (tokens == nullptr || path == nullptr || length == nullptr) return PROG_TEXT_MISSING;
    // On entry length may hold the text length already known, which saves the measuring pass; 0
    // asks for it. The total serves only the progress display, while the length returned is
    // counted again during writing.
    uint32_t total = *length;
    if (total != 0) {
        *length = 0;
    } else {
        const int measured = prog_tokens_to_text(nullptr, &total, tokens, count, mode, nullptr);
        if (measured != PROG_TEXT_DONE) return measured;
        // No header and no tokens: this succeeds before anything is opened, so no file is created
        // and an existing one stays.
        if (total == 0) return PROG_TEXT_DONE;
    }
    // The text goes to a copy that takes the place of the file (an old one included) only when
    // complete: a failure leaves what was there before.
    const FlsHandle handle = fls_open_replacing(path);
    if (handle < 0) return PROG_TEXT_OPEN_FAILED;
    // One buffer per thread, so the popup callback must not start another export.
    static thread_local BufferedFile file;
    std::memset(&file, 0, sizeof file);
    csv_file_init(&file, handle, 1);
    ProgressCounter progress{};
    csv_progress_start(&progress, popup, total);
    int code = prog_tokens_to_text(&file, length, tokens, count, mode, &progress);
    csv_progress_end(&progress);
    // Must come before the close, which would otherwise put the incomplete copy in place of the
    // file.
    if (code != PROG_TEXT_DONE) fls_discard_on_close(handle);
    const int32_t closed = csv_file_close(&file);
    // Closing can still fail after the tokens were written. An earlier code, such as a break, is
    // kept since it names the first cause.
    if (closed < 0 && code == PROG_TEXT_DONE) code = PROG_TEXT_WRITE_FAILED;
    // Bytes the storage memory had no room for: a full storage, not a failed write.
    if (code == PROG_TEXT_WRITE_FAILED && closed == FLS_ERR_NO_SPACE) code = PROG_TEXT_STORAGE_FULL;
    return code;
}

// Reads the whole text without storing it, so that count tells how large a buffer
// prog_textfile_import needs for the same text.
int prog_textfile_probe(const FlsChar* path, ProgTextProbe* probe, int break_flag) {
    if (path == nullptr || probe == nullptr) return PROG_TEXT_MISSING;
    *probe = ProgTextProbe{};
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) {
        probe->code = PROG_TEXT_OPEN_FAILED;
        return probe->code;
    }
    static thread_local BufferedFile file;
    std::memset(&file, 0, sizeof file);
    csv_file_init(&file, handle, 0);
    // This value stays when a header text has no line end behind it, as the header reader then
    // leaves mode alone.
    int mode = PROG_TEXT_MODE_RUN;
    uint32_t count = 0;
    probe->code = prog_text_to_tokens(&file, nullptr, 0, &count, &mode, nullptr, break_flag);
    (void)csv_file_close(&file);
    probe->mode = mode;
    probe->count = count;
    return probe->code;
}

int prog_textfile_import(const FlsChar* path, int* mode, uint32_t* count, uint8_t* buffer,
                         uint32_t capacity, ProgressCallback progress_callback, int break_flag) {
    // Capacity 0 is refused here because prog_text_to_tokens would take it as a request to count
    // and store nothing.
    if (path == nullptr || mode == nullptr || count == nullptr || buffer == nullptr ||
        capacity == 0) {
        return PROG_TEXT_MISSING;
    }
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return PROG_TEXT_OPEN_FAILED;
    static thread_local BufferedFile file;
    std::memset(&file, 0, sizeof file);
    csv_file_init(&file, handle, 0);
    const int32_t size = fls_size(handle);
    ProgressCounter progress{};
    // A negative size is an error answer; as unsigned it would become a huge total, so 0 is passed
    // instead.
    csv_progress_start(&progress, progress_callback, size > 0 ? uint32_t(size) : 0);
    const int code =
        prog_text_to_tokens(&file, buffer, capacity, count, mode, &progress, break_flag);
    csv_progress_end(&progress);
    (void)csv_file_close(&file);
    return code;
}

// Several codes share one error box. Codes without an error of their own, success among them, give
// 0.
uint16_t prog_textfile_error_code(int code) {
    switch (code) {
        case PROG_TEXT_MISSING:
        case 6:
        case PROG_TEXT_ZERO_BYTE:
        case PROG_TEXT_UNREADABLE:
            return CALC_ERR_INVALID_TYPE;
        case PROG_TEXT_OPEN_FAILED:
        case PROG_TEXT_READ_FAILED:
        case PROG_TEXT_WRITE_FAILED:
            return CALC_ERR_MEMORY;
        case PROG_TEXT_BUFFER_FULL:
        case PROG_TEXT_STORAGE_FULL:
            return CALC_ERR_STORAGE_FULL;
        case PROG_TEXT_BREAK:
            return CALC_ERR_BREAK;
        default:
            return 0;
    }
}

// May be called with the result of a successful conversion as well: error 0 shows nothing.
void prog_textfile_error_box(int code) {
    const uint16_t error = prog_textfile_error_code(code);
    if (error != 0) (void)err_raise(error);
}
