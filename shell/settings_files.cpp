// "SysRAM.mem" and "ApplicationData.ini" through the profile functions (see settings_files.h).
#include "shell/settings_files.h"

#include <algorithm>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/profile.h"

namespace {

// Reads and writes the settings files as keys with decimal values, except the data version, which
// is hexadecimal text. For the calculator's settings, shell_sysram_settings splits the work: the
// language goes alone as part 1, the rest through read_part0 and write_part0, which share the
// table PLAIN_KEYS. The shell's own keys are handled one at a time by shell_appdata_int and
// shell_profile_int. shell_check_data_version reads both version numbers through
// shell_data_version and shell_parse_hex before comparing them.
constexpr std::string_view TRANS = "TransData";
constexpr std::string_view SYS = "SysData";
constexpr std::string_view CATALOG = "Catalog";
constexpr std::string_view APPDATA = "AppData";

// The part-0 keys in the order of the file, with the record field each one holds.
struct IntKey {
    std::string_view section;
    std::string_view key;
    int32_t default_value;
    // A pointer to member, so that one table row serves both the reading loop and the writing
    // loop.
    int32_t SysRamSettings::*field;
};

// The defaults repeat those of SysRamSettings and have to stay equal to them. The conversion and
// catalogue keys are not listed because each of those groups is accepted or replaced as a whole.
constexpr IntKey PLAIN_KEYS[] = {
    {TRANS, "CommType", 0, &SysRamSettings::comm_type},
    {TRANS, "Wakeup", 1, &SysRamSettings::wakeup},
    {TRANS, "Capt", 0, &SysRamSettings::capt},
    {TRANS, "Mode", 0, &SysRamSettings::trans_mode},
    {SYS, "Light", 0, &SysRamSettings::light},
    {SYS, "CSV", 1, &SysRamSettings::csv},
    {SYS, "SaveFormat", 0, &SysRamSettings::save_format},
    {SYS, "MAT", 1, &SysRamSettings::mat},
};

std::filesystem::path file_in(const std::filesystem::path& folder, std::string_view name) {
    return folder / name;
}

void make_folder(const std::filesystem::path& folder) {
    // The error is dropped here; a folder that could not be made shows up in the result of the
    // write that follows.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

// A reader of the file read once, so that all keys come from the same text.
struct IniSnapshot {
    explicit IniSnapshot(const std::filesystem::path& file) : lines(profile_read(file)) {}
    int32_t get_int(std::string_view section, std::string_view key, int32_t default_value) const {
        return profile_find_int(lines, section, key, default_value);
    }
    ProfileLines lines;
};

void read_part0(const IniSnapshot& ini, SysRamSettings& s) {
    for (const IntKey& k : PLAIN_KEYS) s.*k.field = ini.get_int(k.section, k.key, k.default_value);

    const int32_t gen = ini.get_int(SYS, "CONV-Gen", -1);
    const int32_t page = ini.get_int(SYS, "CONV-Pag", -1);
    // The two tests differ: with "CONV-Gen" missing and "CONV-Pag" 2 the pair -1, 2 is kept, while
    // a "CONV-Gen" of -2 resets both.
    if (gen >= -1 && page != -1) {
        s.conv_category = gen;
        s.conv_page = page;
    } else {
        s.conv_category = 31071;
        s.conv_page = 1;
    }

    const int32_t categ = ini.get_int(CATALOG, "Categ", -1);
    const int32_t code = ini.get_int(CATALOG, "Code", -1);
    const int32_t mess = ini.get_int(CATALOG, "Mess", -1);
    const int32_t mode = ini.get_int(CATALOG, "Mode", -1);
    const int32_t hist = ini.get_int(CATALOG, "Hist", -1);
    const int32_t rev = ini.get_int(CATALOG, "Rev", -1);
    const int32_t top = ini.get_int(CATALOG, "Top", -1);
    // Categ, Code, Mess and Mode may be -1, but a -1 in Hist, Rev or Top rejects the whole
    // position.
    const bool present = categ >= -1 && code >= -1 && mess >= -1 && mode >= -1 && hist != -1 &&
                         rev != -1 && top != -1;
    if (present) {
        // The values go in by position, in the order of CatalogPosition, which is not the order of
        // the reads above. The casts turn a Code or Mode of -1 into 65535.
        s.catalog = {top,  rev, categ, static_cast<uint16_t>(code), static_cast<uint16_t>(mode),
                     mess, hist};
    } else {
        s.catalog = {0, 1, 0, 0, 0, 0, 0};
    }
}

bool write_part0(const std::filesystem::path& file, const SysRamSettings& s) {
    // The texts must outlive the entries that point at them.
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    std::vector<std::string> texts;
    texts.reserve(32);
    for (const IntKey& k : PLAIN_KEYS) {
        keys.emplace_back(k.section, k.key);
        texts.push_back(std::to_string(s.*k.field));
    }
    const std::pair<std::string_view, int32_t> more[] = {
        {"CONV-Gen", s.conv_category}, {"CONV-Pag", s.conv_page},  {"Top", s.catalog.top},
        {"Rev", s.catalog.rev},        {"Categ", s.catalog.categ}, {"Code", s.catalog.code},
        {"Mode", s.catalog.mode},      {"Mess", s.catalog.mess},   {"Hist", s.catalog.hist},
    };
    for (size_t i = 0; i < std::size(more); ++i) {
        // The first two rows of more belong to "SysData" and the others to "Catalog", so a row
        // added at the front would shift keys into the wrong section.
        keys.emplace_back(i < 2 ? SYS : CATALOG, more[i].first);
        texts.push_back(std::to_string(more[i].second));
    }
    std::vector<ProfileEntry> entries;
    // The entries are made only after the last text is stored, since growth of the vector could
    // move the strings they refer to. The 8 + 9 = 17 texts also stay within the reserved 32.
    for (size_t i = 0; i < keys.size(); ++i) {
        entries.push_back({keys[i].first, keys[i].second, texts[i]});
    }
    return profile_write_entries(file, entries);
}

}  // namespace

bool shell_sysram_settings(const std::filesystem::path& folder, int part, bool write,
                           SysRamSettings& settings) {
    const std::filesystem::path file = file_in(folder, SHELL_SYSRAM_FILE);
    if (write) {
        make_folder(folder);
        // Any part other than 1 is treated as part 0, here and in the reading branch.
        if (part == 1)
            return profile_write_string(file, SYS, "Lang", std::to_string(settings.lang));
        return write_part0(file, settings);
    }
    // Reading does not create the folder, unlike the functions for the other two files, which make
    // it in either direction.
    const IniSnapshot ini(file);
    if (part == 1) {
        settings.lang = ini.get_int(SYS, "Lang", -1);
    } else {
        read_part0(ini, settings);
    }
    return true;
}

int32_t shell_sysram_read_lang(const std::filesystem::path& folder) {
    SysRamSettings settings;
    // A part 1 read touches lang alone; the other fields of this local record keep their defaults
    // and are discarded with it.
    shell_sysram_settings(folder, 1, false, settings);
    return settings.lang;
}

int32_t shell_appdata_int(const std::filesystem::path& folder, std::string_view key, int32_t value,
                          bool write, int32_t default_value) {
    make_folder(folder);
    const std::filesystem::path file = file_in(folder, SHELL_APPDATA_FILE);
    if (write) return profile_write_string(file, APPDATA, key, std::to_string(value)) ? 0 : -1;
    return profile_get_int(file, APPDATA, key, default_value);
}

int32_t shell_profile_int(const std::filesystem::path& folder, std::string_view section,
                          std::string_view key, int32_t value, bool write, int32_t default_value) {
    make_folder(folder);
    const std::filesystem::path file = file_in(folder, SHELL_PROFILE_FILE);
    if (write) return profile_write_string(file, section, key, std::to_string(value)) ? 0 : -1;
    return profile_get_int(file, section, key, default_value);
}

int32_t shell_data_version(const std::filesystem::path& folder, int index, bool write) {
    make_folder(folder);
    const std::filesystem::path file = file_in(folder, SHELL_APPDATA_FILE);
    if (write) {
        // The texts are hexadecimal: "80" reads back as 0x80, that is 128. They are not derived
        // from SHELL_DATA_MAJOR and SHELL_DATA_MINOR, so a new version has to change both places.
        const ProfileEntry entries[] = {{APPDATA, "MajorVersion", "3"},
                                        {APPDATA, "MinorVersion", "80"}};
        return profile_write_entries(file, entries) ? 0 : -1;
    }
    if (index != 1 && index != 2) return 0;
    std::string text =
        profile_get_string(file, APPDATA, index == 1 ? "MajorVersion" : "MinorVersion", "0");
    if (text.size() > 32) text.resize(32);
    return shell_parse_hex(text);
}

int shell_check_data_version(const std::filesystem::path& folder) {
    const int32_t major = shell_data_version(folder, 1, false);
    const int32_t minor = shell_data_version(folder, 2, false);
    if (major > SHELL_DATA_MAJOR) return 0;
    // The minor number counts only when the majors are equal: 3 with 81 is refused, 2 with FF
    // passes.
    if (major == SHELL_DATA_MAJOR && minor > SHELL_DATA_MINOR) return 0;
    return 1;
}

int32_t shell_parse_hex(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    // One above the largest int32_t, so that "-80000000" can reach the smallest value exactly;
    // without a sign the same digits are clamped to 2147483647 at the end.
    constexpr int64_t LIMIT = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        // Capping after every digit keeps the 64-bit product from overflowing, however long the
        // text is.
        magnitude = std::min<int64_t>(magnitude * 16 + digit, LIMIT);
    }
    const int64_t result = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(result, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
