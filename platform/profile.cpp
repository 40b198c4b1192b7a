// INI profile files: parsing, lookup, editing and the atomic rewrite (see profile.h).
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/file_read.h"
#include "platform/file_write.h"

namespace {

// Splits profile text into lines and classifies them afresh on each lookup or edit, so comments,
// blank lines and unrecognised text outside a removed section survive a rewrite, apart from their
// line ends. Lookups take the first section of a name and the first matching key in it, and edits
// aim at the same place so that they read back. The writing functions go through edit_file, which
// reads the file, changes the lines in memory and replaces the whole file. Nothing is cached
// between calls: each get reads the file again.
constexpr std::string_view BLANKS = " \t\r\v\f";

// The result is a view into text, so it lives no longer than text does. Text of blanks alone gives
// an empty view.
std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

// Folds ASCII letters only, whatever the process locale: 'A' (65) becomes 'a' (97), and bytes of
// multi-byte characters stay as they are and must match exactly.
char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    }
    return true;
}

enum class LineKind { OTHER, SECTION, KEY };

// What classify found in one line. Both views point into that line, so they must not be used after
// the line is changed, moved or erased.
struct LineInfo {
    LineKind kind = LineKind::OTHER;
    std::string_view name;
    std::string_view value;
};

// The first non-blank character decides: ';' is tested before '[' and '=', so a commented-out ";
// a=b" is never taken for a key. Lines that fit no form stay OTHER with an empty name or value.
LineInfo classify(std::string_view line) {
    LineInfo info;
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == ';') return info;
    if (text.front() == '[') {
        const size_t close = text.find(']');
        info.kind = LineKind::SECTION;
        // For "[ab]" close is 3, so two characters are taken from index 1. Without a ']' the rest
        // of the line is the name; text after the ']' is ignored.
        info.name = trim(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
        return info;
    }
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return info;
    info.name = trim(text.substr(0, equals));
    // A line such as "=x" is no key, so looking up an empty key finds nothing.
    if (info.name.empty()) return info;
    info.kind = LineKind::KEY;
    info.value = trim(text.substr(equals + 1));
    return info;
}

// Takes off one pair of equal quotes, so "'a'" gives a. The size check keeps a lone quote
// character, which is both front and back, from being taken for a pair.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Index of the first header line of section, or lines.size().
size_t find_section(const ProfileLines& lines, std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineInfo info = classify(lines[i]);
        if (info.kind == LineKind::SECTION && same_name(info.name, section)) return i;
    }
    return lines.size();
}

// One past the last line of the section whose header is at index header.
size_t section_end(const ProfileLines& lines, size_t header) {
    // Starts behind the header, since the header itself is a SECTION line and would end the search
    // at once.
    size_t i = header + 1;
    while (i < lines.size() && classify(lines[i]).kind != LineKind::SECTION) ++i;
    return i;
}

// A line break inside a name or value would split into further lines when the text is parsed
// again. The explicit length 3 is needed because the literal would otherwise end at its NUL.
bool has_forbidden_byte(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Names are trimmed when read, so one with blanks around it could be written but never found
// again.
bool name_is_storable(std::string_view name) {
    return !name.empty() && trim(name) == name && !has_forbidden_byte(name);
}

// Refuses names that would read back as something else: section "a]b" would come back as "a", key
// "a=b" as key "a", and a key starting with '[' or ';' as a header or a comment.
bool entry_is_storable(const ProfileEntry& entry) {
    if (!name_is_storable(entry.section) || entry.section.find(']') != entry.section.npos) {
        return false;
    }
    if (!name_is_storable(entry.key) || entry.key.find('=') != entry.key.npos ||
        entry.key.front() == '[' || entry.key.front() == ';') {
        return false;
    }
    // The value of a removal is never written, so it is not checked.
    return entry.remove || !has_forbidden_byte(entry.value);
}

// Replaces the first line holding the key, which is the one profile_find reads; later duplicates
// stay. A missing section is added at the end of the text. The entry must have passed
// entry_is_storable.
void set_key(ProfileLines& lines, const ProfileEntry& entry) {
    std::string line = std::string(entry.key) + "=" + std::string(entry.value);
    const size_t header = find_section(lines, entry.section);
    if (header == lines.size()) {
        std::string section_line;
        section_line.append("[").append(entry.section).append("]");
        lines.push_back(std::move(section_line));
        lines.push_back(std::move(line));
        return;
    }
    const size_t end = section_end(lines, header);
    // Starts at the header so that an empty section gets its key right below it. With the header
    // at 3, keys at 4 and 5, a blank line at 6 and the next header at 7, last_used ends at 5 and
    // the new line goes in at 6.
    size_t last_used = header;
    for (size_t i = header + 1; i < end; ++i) {
        const LineInfo info = classify(lines[i]);
        if (info.kind == LineKind::KEY && same_name(info.name, entry.key)) {
            lines[i] = std::move(line);
            return;
        }
        if (!trim(lines[i]).empty()) last_used = i;
    }
    // After the section's last non-blank line, so that blank lines before the next section stay
    // where they are.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last_used + 1), std::move(line));
}

// Removes every duplicate of the key in the section, since a remaining one would become the value
// found next. A missing section or key is no failure.
void remove_key(ProfileLines& lines, const ProfileEntry& entry) {
    const size_t header = find_section(lines, entry.section);
    if (header == lines.size()) return;
    size_t end = section_end(lines, header);
    for (size_t i = header + 1; i < end;) {
        const LineInfo info = classify(lines[i]);
        if (info.kind == LineKind::KEY && same_name(info.name, entry.key)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase moves the next line to index i, so i stays and only the end moves down.
            --end;
        } else {
            ++i;
        }
    }
}

// Searches again after each erase until no section of that name is left; otherwise a later one of
// the same name would take the place of the removed one in lookups.
void remove_section(ProfileLines& lines, std::string_view section) {
    for (size_t header = find_section(lines, section); header < lines.size();
         header = find_section(lines, section)) {
        const size_t end = section_end(lines, header);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// ---- Files -------------------------------------------------------------------------------------

// The temporary copy that earlier writes of file made: its name behind a point, a point and six
// random characters.
constexpr size_t TEMP_RANDOM = 6;

std::string temporary_stem(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".";
}

// Writes text over file through the checked opener: a copy beside it, flushed and renamed.
// The file's own folder is the root: the name itself must be no link.
bool replace_file(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // A bare file name has an empty parent path; making it absolute first gives the writer a real
    // folder as its root.
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return false;
    return platform_write_whole(absolute.parent_path(), absolute, text) == FileWrite::OK;
}

// Does one of two jobs: with a non-empty remove_section_name it removes that section and ignores
// entries, else it applies entries. False means that the file was not replaced by the edited text.
bool edit_file(const std::filesystem::path& file, std::span<const ProfileEntry> entries,
               std::string_view remove_section_name) {
    std::string text;
    const FileRead read = platform_read_file(file, &text, PROFILE_MAX_FILE_BYTES);
    // A missing file counts as an empty profile, so the first write creates it. Other failures,
    // such as a file over the size limit, stop here: going on would replace the user's settings
    // with the new entries alone.
    if (read != FileRead::OK && read != FileRead::MISSING) return false;
    ProfileLines lines = profile_parse(text);
    if (!remove_section_name.empty()) {
        if (has_forbidden_byte(remove_section_name)) return false;
        const size_t count = lines.size();
        remove_section(lines, remove_section_name);
        // No line went away, so the section was not there: success without rewriting the file.
        if (lines.size() == count) return true;
    } else if (!profile_apply(lines, entries)) {
        return false;
    }
    return replace_file(file, profile_render(lines));
}

}  // namespace

// ---- Text in memory ----------------------------------------------------------------------------

ProfileLines profile_parse(std::string_view text) {
    ProfileLines lines;
    size_t start = 0;
    while (start < text.size()) {
        // The last line may lack its '\n'; a final '\n' adds no empty line after it.
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// Ends each line with '\n', the last one too, so a file with "\r\n" line ends is rewritten with
// "\n" alone.
std::string profile_render(const ProfileLines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool profile_find(const ProfileLines& lines, std::string_view section, std::string_view key,
                  std::string* value) {
    const size_t header = find_section(lines, section);
    if (header == lines.size()) return false;
    const size_t end = section_end(lines, header);
    for (size_t i = header + 1; i < end; ++i) {
        const LineInfo info = classify(lines[i]);
        if (info.kind == LineKind::KEY && same_name(info.name, key)) {
            // A null value asks only whether the key exists. The quotes come off here, not in
            // classify, so edits leave the stored text of other keys alone.
            if (value) *value = std::string(unquote(info.value));
            return true;
        }
    }
    return false;
}

// Checks all entries before changing anything, so one bad entry leaves lines untouched. They are
// then applied in order, and a later entry for the same key wins.
bool profile_apply(ProfileLines& lines, std::span<const ProfileEntry> entries) {
    for (const ProfileEntry& entry : entries) {
        if (!entry_is_storable(entry)) return false;
    }
    for (const ProfileEntry& entry : entries) {
        if (entry.remove) {
            remove_key(lines, entry);
        } else {
            set_key(lines, entry);
        }
    }
    return true;
}

// Reads leading blanks, one optional sign and digits up to the first other character: "12abc"
// gives 12, and text without digits gives 0.
int32_t profile_parse_int(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    int64_t magnitude = 0;
    // One more than the largest int32_t, so that "-2147483648" keeps its full magnitude. Capping
    // at each digit keeps the product far below the int64_t range however long the number is;
    // without a minus sign the final clamp brings it down to 2147483647.
    constexpr int64_t LIMIT = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        magnitude = std::min<int64_t>(magnitude * 10 + (value[i] - '0'), LIMIT);
    }
    const int64_t result = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(result, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// ---- Files -------------------------------------------------------------------------------------

ProfileLines profile_read(const std::filesystem::path& file) {
    std::string text;
    if (platform_read_file(file, &text, PROFILE_MAX_FILE_BYTES) != FileRead::OK) return {};
    return profile_parse(text);
}

int32_t profile_find_int(const ProfileLines& lines, std::string_view section, std::string_view key,
                         int32_t default_value) {
    std::string value;
    // An empty value counts as absent here, while a value that is no number gives 0 and not the
    // default.
    if (!profile_find(lines, section, key, &value) || value.empty()) return default_value;
    return profile_parse_int(value);
}

std::string profile_get_string(const std::filesystem::path& file, std::string_view section,
                               std::string_view key, std::string_view default_value) {
    std::string text;
    if (platform_read_file(file, &text, PROFILE_MAX_FILE_BYTES) != FileRead::OK)
        return std::string(default_value);
    std::string value;
    // The default stands in for a missing key only; a key that is present with an empty value
    // gives an empty string.
    if (!profile_find(profile_parse(text), section, key, &value)) {
        return std::string(default_value);
    }
    return value;
}

int32_t profile_get_int(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, int32_t default_value) {
    return profile_find_int(profile_read(file), section, key, default_value);
}

bool profile_write_string(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view value) {
    const ProfileEntry entry{section, key, value};
    return edit_file(file, std::span(&entry, 1), {});
}

bool profile_delete_key(const std::filesystem::path& file, std::string_view section,
                        std::string_view key) {
    const ProfileEntry entry{section, key, {}, true};
    return edit_file(file, std::span(&entry, 1), {});
}

bool profile_delete_section(const std::filesystem::path& file, std::string_view section) {
    // edit_file takes an empty section name to mean that entries are to be applied, so it must not
    // get there.
    if (section.empty()) return false;
    return edit_file(file, {}, section);
}

bool profile_write_entries(const std::filesystem::path& file,
                           std::span<const ProfileEntry> entries) {
    return edit_file(file, entries, {});
}

// Runs parsing, lookup and editing on arbitrary bytes without touching a file; a broken rule
// traps, which ends the process at that input.
int profile_fuzz_one(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProfileLines lines = profile_parse(text);
    std::string value;
    for (const std::string_view key : {"FLANG", "Lang", "", "=", "["}) {
        if (profile_find(lines, "AppData", key, &value)) profile_parse_int(value);
        profile_find(lines, "SysData", key, nullptr);
    }
    // Edits must read back, and a rendered text must parse to the same lines.
    const ProfileEntry entries[] = {{"AppData", "FLANG", "7"}, {"Catalog", "Top", {}, true}};
    if (profile_apply(lines, entries)) {
        // Looks up in lower case what was written in mixed case, which also checks that names
        // match whatever their case.
        if (!profile_find(lines, "appdata", "flang", &value) || value != "7") __builtin_trap();
        if (profile_find(lines, "Catalog", "Top", nullptr)) __builtin_trap();
    }
    remove_section(lines, "SysData");
    // Holds because no line contains a '\n' or ends in '\r': profile_parse strips them and
    // entry_is_storable keeps edits from bringing them in.
    if (profile_parse(profile_render(lines)) != lines) __builtin_trap();
    return 0;
}

// Returns how many files were removed; a folder that cannot be opened gives 0.
int profile_remove_stale_temporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string stem = temporary_stem(file);
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // For "a.ini" the stem is ".a.ini." (7 characters), so only names of exactly 13 characters
        // that begin with it go on to the next check.
        if (name.size() != stem.size() + TEMP_RANDOM || name.compare(0, stem.size(), stem) != 0) {
            continue;
        }
        const bool random_part =
            std::all_of(name.begin() + static_cast<long>(stem.size()), name.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        // The link check is needed beside the other one because is_regular_file follows links and
        // would accept a link to a regular file.
        if (!random_part || it->is_symlink(error) || !it->is_regular_file(error)) continue;
        // A file that cannot be removed is just not counted, and the search goes on.
        std::error_code ignored;
        if (std::filesystem::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}
