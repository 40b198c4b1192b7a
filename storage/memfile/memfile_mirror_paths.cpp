// The mirror's layout, names and companion files (see memfile_mirror_paths.h).
#include "storage/memfile/memfile_mirror_paths.h"

#include <strings.h>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/prog_filename.h"

namespace {

bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The length test refuses a text shorter than the prefix before the bytes are compared; letters
// match in either case.
bool starts_nocase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// A name as a file name: letters, digits and "-_=@~" stay, every other byte becomes '%' and two
// hexadecimal digits, so that no two entry names give one file name.
std::string file_name_of(const std::string& name) {
    // "A B" becomes "A%20B". The percent sign is not among the kept characters and turns into
    // "%25", so a literal one in a name cannot be mistaken for the start of an escape. The cast to
    // an unsigned byte is needed because std::isalnum is undefined for negative values.
    std::string out;
    for (const char ch : name) {
        const auto b = static_cast<uint8_t>(ch);
        if (std::isalnum(b) != 0 || std::strchr("-_=@~", ch) != nullptr) {
            out.push_back(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        }
    }
    return out;
}

// A name of a program, a sheet or a geometry file as the file name its text file would take
// (prog_name_to_filename); a byte that no file name holds even then (outside the printable
// characters, a separator, a wildcard) is escaped as file_name_of does.
std::string program_file_name(const std::string& name) {
    // The result of the conversion is ignored. The buffer starts out zeroed, so a conversion that
    // writes nothing leaves an empty name rather than stray bytes.
    char file[PROG_FILENAME_MAX + 1] = {};
    (void)prog_name_to_filename(name.c_str(), file);
    std::string out;
    for (const char* c = file; *c != 0; ++c) {
        const auto b = static_cast<uint8_t>(*c);
        // A blank counts as printable here and stays, where file_name_of would write "%20". The
        // percent sign is escaped although it is printable, which keeps it apart from the escapes
        // added below.
        if (b >= 0x20 && b <= 0x7E && std::strchr("\\/:*?\"<>|%", *c) == nullptr) {
            out.push_back(*c);
        } else {
            out += file_name_of(std::string(1, *c));
        }
    }
    return out;
}

// The part of the entry name behind "prefix " (the whole name when it does not begin so).
std::string behind(const std::string& name, const char* prefix) {
    // The blank is part of what must match: with the prefix "MAT", "MAT A" gives "A", but "MATRIX"
    // comes back whole.
    const std::string p = std::string(prefix) + " ";
    return name.compare(0, p.size(), p) == 0 ? name.substr(p.size()) : name;
}

struct Location {
    std::string folder;  // empty: the root
    std::string base;
};

// Maps a group and entry name to a folder below the root and a file name without extension. The
// first matching test wins. memfile_mirror_name_valid recognises the names made here by tables of
// its own, so a change to a folder or base name must be made in both, or the restore will treat
// the mirror's own files as strays.
Location locate(const std::string& group, const std::string& name) {
    if (group == "T-RAX4") return {"TRAX4", file_name_of(name)};
    if (group == "F-MEM") return {"F-MEM", "F-MEM" + file_name_of(behind(name, "F-MEM"))};
    if (group == "G-MEM") return {"GMEM", "GMEM" + file_name_of(behind(name, "G-MEM"))};
    if (group == "LISTFILE") {
        // This group holds two kinds of entry that need different file names: "LISTFILE 2" becomes
        // "FILE2" and "LIST 5" becomes "LIST5". The restore relies on the difference to read the
        // FILE names before the LIST names.
        if (name.compare(0, 9, "LISTFILE ") == 0)
            return {"LISTFILE", "FILE" + file_name_of(name.substr(9))};
        return {"LISTFILE", "LIST" + file_name_of(behind(name, "LIST"))};
    }
    if (group == "MAT_VCT") {
        // "VCT A" becomes "VCTA" and "MAT A" becomes "MATA", so a vector and a matrix of the same
        // letter can share the folder.
        if (name.compare(0, 4, "VCT ") == 0)
            return {"MAT_VCT", "VCT" + file_name_of(name.substr(4))};
        return {"MAT_VCT", "MAT" + file_name_of(behind(name, "MAT"))};
    }
    if (group == "PROGRAM") return {"PROGRAM", program_file_name(name)};
    if (group == "S-SHEET") return {"SSHEET", program_file_name(name)};
    // Must stand before the general rule for '@' folders at the end, which would name the file
    // through file_name_of instead.
    if (group == "@GEOM") return {"@GEOM", program_file_name(name)};
    if (group == "V-WIN") return {"V-WIN", "VMEM" + file_name_of(behind(name, "V-WIN"))};
    if (group == "STRING") return {"STRING", "STRING" + file_name_of(behind(name, "STRING"))};
    // For these groups the entry name plays no part: whatever it is, the group goes to one fixed
    // file in the root.
    static const char* const ROOT[][2] = {
        {"ALPHA MEM", "ALPHAMEM"}, {"RECURSION", "RECUR"},  {"SETUP", "SETUP"},
        {"CONICS", "CONICS"},      {"DYNA MEM", "DYNAMEM"}, {"EQUATION", "EQUATION"},
        {"FINANCE", "FINANCE"},    {"STAT", "STAT"},        {"SYSTEM", "SYSTEM"},
        {"TABLE", "TABLE"},        {"Y=DATA", "Y=DATA"},    {"DIST", "DIST"}};
    for (const auto& row : ROOT) {
        if (group == row[0]) return {"", row[1]};
    }
    // Pictures and captures in the root, numbered without the blank of their entry names: under
    // those names they count as the mirror's own (memfile_mirror_name_valid), where a file the
    // scheme does not know would go to the rescue folder at every restore.
    if (group == "PICTURE") return {"", "PICT" + file_name_of(behind(name, "PICTURE"))};
    if (group == "CAPTURE") return {"", "CAPT" + file_name_of(behind(name, "CAPT"))};
    // Every other group in a folder of its own beginning with '@', which the scheme accepts
    // whatever its files are named: in the root a name such as a script's "SETUP" would take
    // the place of the setup's file.
    const std::string folder = group[0] == '@' ? group : "@" + group;
    // The group "PYTHON" thus goes to the folder "@PYTHON", while a group that already begins with
    // '@' gets no second one. The '@' passes file_name_of unchanged; a blank in the group name
    // does not.
    return {file_name_of(folder), file_name_of(name)};
}

bool info_of(const std::string& path, FlsFileInfo& info) {
    return fls_stat(FlsWidePath(path).c_str(), &info) == 0;
}

bool is_folder_word(uint16_t word) {
    // The whole word is compared, not single bits: any other value makes the entry a file.
    // Entry::folder in the restore uses the same four values and has to agree.
    return word == 0 || word == 16 || word == 32 || word == 64;
}

int rename_path(const std::string& from, const std::string& to) {
    return fls_rename(FlsWidePath(from).c_str(), FlsWidePath(to).c_str());
}

// Deletes with fls_keep_readonly off for the call.
int delete_path(const std::string& path) {
    // fls_keep_readonly is shared with other code, so its value is kept and put back after the
    // delete whether that succeeded or not.
    const int32_t keep = fls_keep_readonly;
    fls_keep_readonly = 0;
    const int result = fls_delete(FlsWidePath(path).c_str());
    fls_keep_readonly = keep;
    return result;
}

}  // namespace

// Joins the root, the folder from locate and the base name. The entry "LIST 5" of the group
// "LISTFILE" gives the root followed by "\LISTFILE\LIST5.jm3". An empty root or an entry without a
// group is refused before anything is created.
int memfile_mirror_path(const std::string& root, std::string& out, const MemGroupEntry& entry,
                        int create) {
    char group[13];
    char name[13];
    memfile_entry_group(entry, group);
    memfile_entry_name(entry, name);
    if (root.empty() || group[0] == 0) return MEMFILE_MIRROR_FAILED;
    const Location where = locate(group, name);
    std::string folder = root;
    if (!where.folder.empty()) folder += "\\" + where.folder;
    // For a group whose file lies in the root, this makes the root itself.
    if (create != 0 && memfile_make_folder(folder) != 0) return MEMFILE_MIRROR_FAILED;
    out = folder + "\\" + where.base + ".jm3";
    // The path is already stored in out when the length is tested, so callers must go by the
    // result and not by whether out is filled.
    return out.size() <= MEMFILE_MIRROR_PATH_MAX ? 0 : MEMFILE_MIRROR_FAILED;
}

int memfile_name_suffix_valid(const char* prefix, const char* name, int low, int high, int shortest,
                              int longest, int no_leading_zero, int digits) {
    // Steps over as many characters as the prefix has without comparing them. The caller must have
    // checked that name begins with prefix, in either case, or the tail would start at the wrong
    // place or beyond the end.
    const char* tail = name + std::strlen(prefix);
    const auto n = static_cast<int>(std::strlen(tail));
    if (n < shortest || n > longest) return 0;
    if (digits == 0) {
        for (int i = 0; i < n; ++i) {
            if (tail[i] < 'A' || tail[i] > 'Z') return 0;
        }
        return 1;
    }
    // With the flag set, "07" is refused although its value might be in range, so a number has one
    // spelling and one file.
    if (no_leading_zero != 0 && tail[0] == '0') return 0;
    // The length limit above keeps the sum small: the calls in this file allow at most three
    // digits, hence at most 999.
    int value = 0;
    for (int i = 0; i < n; ++i) {
        if (tail[i] < '0' || tail[i] > '9') return 0;
        value = value * 10 + tail[i] - '0';
    }
    return value >= low && value <= high ? 1 : 0;
}

int memfile_mirror_name_valid(const std::string& path, int file) {
    const std::string root = MEMFILE_MIRROR_ROOT;
    static const char* const FOLDERS[] = {"TRAX4",   "F-MEM",  "GMEM",  "LISTFILE", "MAT_VCT",
                                          "PROGRAM", "SSHEET", "V-WIN", "STRING"};
    if (file == 0) {
        if (same(path, root.c_str())) return 1;
        for (const char* folder : FOLDERS) {
            if (same(path, (root + "\\" + folder).c_str())) return 1;
        }
        // The test is on the beginning alone, so a folder nested below an '@' folder is accepted
        // as well.
        return starts_nocase(path, root + "\\@") ? 1 : 0;
    }
    const size_t slash = path.rfind('\\');
    const size_t dot = path.rfind('.');
    // Refuses a path without a folder or an extension. A last dot in front of the last backslash
    // belongs to a folder name and is no extension.
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return 0;
    const std::string folder = path.substr(0, slash);
    // Fixed names compare without regard to case; the letters of a suffix must be upper-case.
    const std::string given = path.substr(slash + 1, dot - slash - 1);
    // Two forms of the name are kept: base, in upper case, for the fixed names and prefixes, and
    // given, as found, for the suffix. Thus "matA.jm3" is accepted in MAT_VCT, but "MATa.jm3" is
    // not.
    std::string base = given;
    const std::string extension = path.substr(dot + 1);
    for (char& ch : base) ch = static_cast<char>(std::toupper(static_cast<uint8_t>(ch)));
    const char* b = given.c_str();
    const bool jm3 = same(extension, "jm3");
    const auto in = [&](const char* name) { return same(folder, (root + "\\" + name).c_str()); };
    // Checks the prefix before handing over the name, as memfile_name_suffix_valid requires. The
    // prefix is matched on base and the tail on the spelling as found; both have the same length,
    // so the tail begins at the same place.
    const auto suffix = [&](const char* prefix, int low, int high, int shortest, int longest,
                            int no_zero, int digits) {
        return starts_nocase(base, prefix) &&
               memfile_name_suffix_valid(prefix, b, low, high, shortest, longest, no_zero, digits);
    };
    if (same(folder, root.c_str())) {
        static const char* const NAMES[] = {"ALPHAMEM", "RECUR",    "SETUP",   "CONICS",
                                            "DYNAMEM",  "EQUATION", "FINANCE", "STAT",
                                            "SYSTEM",   "TABLE",    "DIST",    "Y=DATA"};
        if (!jm3) return 0;
        for (const char* name : NAMES) {
            if (base == name) return 1;
        }
        // Numbers 1 to 20 without a leading zero: "PICT7" is valid, while "PICT07" and "PICT21"
        // are not.
        return suffix("PICT", 1, 20, 1, 2, 1, 1) || suffix("CAPT", 1, 20, 1, 2, 1, 1) ? 1 : 0;
    }
    if (in("TRAX4")) {
        if (!jm3) return 0;
        if (base == "SC001" || base == "TRAX2" || base == "TRAX3") return 1;
        // The SU names need exactly three digits and may begin with zeros: "SU005" has the value 5
        // and passes, "SU5" is too short, and "SU100" is above 99.
        return suffix("TRAX4_", 1, 8, 1, 1, 1, 1) || suffix("SU", 1, 99, 3, 3, 0, 1) ? 1 : 0;
    }
    if (in("F-MEM")) return jm3 && suffix("F-MEM", 1, 20, 1, 2, 1, 1) ? 1 : 0;
    if (in("GMEM")) return jm3 && suffix("GMEM", 1, 20, 1, 2, 1, 1) ? 1 : 0;
    if (in("LISTFILE")) {
        if (!jm3) return 0;
        // "LISTANS" has to be named on its own because its tail holds letters and fails the digit
        // test.
        return suffix("LIST", 1, 26, 1, 2, 1, 1) || base == "LISTANS" ||
                       suffix("FILE", 1, 6, 1, 1, 1, 1)
                   ? 1
                   : 0;
    }
    if (in("MAT_VCT")) {
        if (!jm3) return 0;
        // One upper-case letter must follow the prefix; the limits 0 and 0 are not used for
        // letters. The ANS names are longer than that and are compared whole.
        return suffix("MAT", 0, 0, 1, 1, 0, 0) || suffix("VCT", 0, 0, 1, 1, 0, 0) ||
                       base == "MATANS" || base == "VCTANS"
                   ? 1
                   : 0;
    }
    // The names themselves are not checked here, since programs may be called almost anything.
    // Texts are accepted beside memory files because the restore imports them in its last phase.
    if (in("PROGRAM")) return jm3 || same(extension, "txt") ? 1 : 0;
    if (in("SSHEET")) return jm3 ? 1 : 0;
    if (in("V-WIN")) return jm3 && suffix("VMEM", 1, 6, 1, 1, 1, 1) ? 1 : 0;
    if (in("STRING")) return jm3 && suffix("STRING", 1, 20, 1, 2, 1, 1) ? 1 : 0;
    return jm3 && starts_nocase(folder, root + "\\@") ? 1 : 0;
}

int memfile_path_exists(int* file, const std::string& path) {
    FlsFileInfo info{};
    if (!info_of(path, info)) return 0;
    if (file != nullptr) *file = is_folder_word(info.type_word) ? 0 : 1;
    return 1;
}

int memfile_make_folder(const std::string& path) {
    int file = 0;
    // An existing folder is success, so callers need not look first; a file of that name is a
    // failure.
    if (memfile_path_exists(&file, path) != 0) return file == 0 ? 0 : -1;
    // A companion without its owner blocks the name, because a new folder would silently become
    // the owner of that companion.
    if (memfile_shadow_exists(path) != 0) return -1;
    return fls_create(FlsWidePath(path).c_str(), nullptr, FLS_CREATE_FOLDER);
}

int memfile_rename_aside(const std::string& path) {
    std::string shadow;
    const bool has_shadow = memfile_shadow_name(shadow, path) != 0;
    // Path and companion must get the same number, or they would no longer belong together. If
    // "X1" is free but "._X1" is taken, both move on to 2.
    for (int n = 1;; ++n) {
        const std::string candidate = path + std::to_string(n);
        const std::string shadow_candidate = has_shadow ? shadow + std::to_string(n) : "";
        // A candidate over the length limit counts as free. This ends the search, which could
        // otherwise go on without finding a usable number.
        const bool free = candidate.size() > MEMFILE_MIRROR_PATH_MAX ||
                          (memfile_path_exists(nullptr, candidate) == 0 &&
                           (!has_shadow || memfile_path_exists(nullptr, shadow_candidate) == 0));
        if (!free) continue;
        int result = 0;
        // A path that does not exist is skipped without an error, so a companion left alone is
        // still moved aside. When renaming the path fails, the companion stays where it is.
        if (memfile_path_exists(nullptr, path) != 0) result = rename_path(path, candidate);
        if (result == 0 && has_shadow && memfile_path_exists(nullptr, shadow) != 0) {
            result = rename_path(shadow, shadow_candidate);
        }
        return result;
    }
}

int memfile_delete(const std::string& path) {
    return delete_path(path);
}

int memfile_delete_with_shadow(const std::string& path) {
    // A missing path is no error, and its companion is still removed. A failed delete returns
    // early and leaves the companion with the file it belongs to.
    if (memfile_path_exists(nullptr, path) != 0) {
        const int result = delete_path(path);
        if (result != 0) return result;
    }
    // Without this test, deleting "._X" would go on to look for "._._X".
    if (memfile_is_shadow(path) == 0) memfile_shadow_delete(path);
    return 0;
}

int memfile_move_with_shadow(const std::string& destination, const std::string& source) {
    // Clears the way first. If the destination cannot be deleted, the source has not been touched
    // yet.
    if (memfile_path_exists(nullptr, destination) != 0) {
        const int deleted = delete_path(destination);
        if (deleted != 0) return deleted;
    }
    const int moved = rename_path(source, destination);
    if (moved != 0) return moved;
    std::string from;
    std::string to;
    // A source without a companion is the normal case and ends in 0. If the path is too long for a
    // companion name, the move of the file alone also counts as done.
    if (memfile_shadow_name(from, source) != 0 && memfile_path_exists(nullptr, from) != 0 &&
        memfile_shadow_name(to, destination) != 0) {
        // A companion left at the destination belonged to the file just replaced, so it gives way
        // to the source's own.
        if (memfile_path_exists(nullptr, to) != 0) (void)delete_path(to);
        return rename_path(from, to);
    }
    return 0;
}

int memfile_is_shadow(const std::string& path) {
    // The last component alone decides: a file inside a folder called "._X" is not a companion
    // itself.
    const size_t slash = path.rfind('\\');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.size() >= 2 && last.compare(0, 2, "._") == 0 ? 1 : 0;
}

int memfile_shadow_name(std::string& out, const std::string& path) {
    out.clear();
    // The companion name is two characters longer than its owner's, so 263 is the longest path
    // whose companion still fits into 265.
    if (path.size() > MEMFILE_SHADOW_PATH_MAX) return 0;
    const size_t slash = path.rfind('\\');
    out = slash == std::string::npos ? "._" + path
                                     : path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
    return 1;
}

void memfile_shadow_owner(std::string& out, const std::string& shadow) {
    // Drops the two characters after the last backslash without checking that they are "._";
    // callers ask memfile_is_shadow first. The minimum keeps a last component shorter than two
    // characters from being cut beyond its end.
    const size_t slash = shadow.rfind('\\');
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    out = shadow.substr(0, at) + shadow.substr(std::min(at + 2, shadow.size()));
}

int memfile_shadow_exists(const std::string& path) {
    std::string shadow;
    // A path too long to have a companion is answered like one whose companion is absent.
    return memfile_shadow_name(shadow, path) != 0 ? memfile_path_exists(nullptr, shadow) : 0;
}

int memfile_shadow_owner_exists(const std::string& shadow) {
    std::string owner;
    memfile_shadow_owner(owner, shadow);
    return memfile_path_exists(nullptr, owner);
}

void memfile_shadow_delete(const std::string& path) {
    std::string shadow;
    if (memfile_shadow_name(shadow, path) != 0 && memfile_path_exists(nullptr, shadow) != 0) {
        (void)delete_path(shadow);
    }
}
