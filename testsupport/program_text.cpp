// Readable program text to tokens (see program_text.h).
#include "testsupport/program_text.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "eval/token_names.h"
#include "storage/mcs_items.h"

namespace {

constexpr uint32_t GROUP_LEADS[TOKEN_NAME_GROUPS] = {0, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7};

// Every token name with its bytes; longer names first among those of the same start.
const std::map<std::string, std::string>& names() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        for (int g = 0; g < TOKEN_NAME_GROUPS; ++g) {
            const char* const* group = tok_name_table(g, false);
            for (int code = 0; code < 256; ++code) {
                const char* name = group[code];
                if (name == nullptr || name[0] == 0 || name[0] == '@' || name[0] == '#') continue;
                std::string bytes;
                if (g != 0) bytes.push_back(static_cast<char>(GROUP_LEADS[g]));
                bytes.push_back(static_cast<char>(code));
                t.emplace(name, bytes);  // the first group wins for a name used twice
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string program_tokens(std::string_view text) {
    const auto& table = names();
    std::string out;
    bool in_string = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            out.push_back('\x0D');
            ++i;
            continue;
        }
        if (in_string) {
            if (c == '"') in_string = false;
            if (c == '\\' && i + 1 < text.size()) out.push_back(text[i++]);
            out.push_back(text[i++]);
            continue;
        }
        if (c == '"') {
            in_string = true;
            out.push_back(c);
            ++i;
            continue;
        }
        size_t best = 0;
        const std::string* bytes = nullptr;
        for (size_t n = 1; n <= 16 && i + n <= text.size(); ++n) {
            auto found = table.find(std::string(text.substr(i, n)));
            // A name's trailing blank may be left out at the end of a line ("ClrMat").
            if (found == table.end() &&
                (i + n == text.size() || text[i + n] == '\n' || text[i + n] == ':')) {
                found = table.find(std::string(text.substr(i, n)) + " ");
            }
            if (found != table.end()) {
                best = n;
                bytes = &found->second;
            }
        }
        if (bytes == nullptr) {
            throw std::invalid_argument("no token name at: " + std::string(text.substr(i)));
        }
        if (best == 1 && c == ' ') {  // a lone blank outside strings only separates names
            ++i;
            continue;
        }
        out += *bytes;
        i += best;
    }
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

bool store_program(const char* name, std::string_view text, bool base_n) {
    const std::string tokens = program_tokens(text);
    std::string item(10, '\0');
    item[8] = base_n ? 1 : 0;
    item.append(tokens.data(), tokens.size() - 1);  // one terminator; 0xF700 holds a zero byte
    // A program of that name may not exist yet; the create answers.
    (void)mcs_delete_in_folder("system", name);
    return mcs_create_by_kind(MCS_KIND_PROGRAM, name, static_cast<uint32_t>(item.size()),
                              item.data()) == MCS_OK;
}
