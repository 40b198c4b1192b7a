// The calculator's key-name file (see keylog_names.h).
#include "appmgr/keylog_names.h"

#include <set>

#include "appmgr/main_menu.h"
#include "platform/file_write.h"
#include "sysui/key_names.h"

namespace {

char digit(int32_t value) {
    // The mask keeps the index inside the sixteen digits, so 12 gives 'C', but a value above 15
    // would silently lose its high bits.
    return "0123456789ABCDEF"[value & 0x0F];
}

void line(std::string& text, int32_t column, int32_t row, const std::string& name) {
    text += digit(column);
    text += digit(row);
    text += '\t';
    text += name;
    text += "\r\n";
}

}  // namespace

std::string app_key_name_file_text() {
    std::string text;
    // Positions already written; insert reports false for a repeat, so table order decides which
    // name a key gets.
    std::set<std::pair<int32_t, int32_t>> named;
    size_t count = 0;
    const KeyName* keys = key_name_table(&count);
    for (size_t i = 0; i < count; ++i) {
        // The first name of a key; its second names are for typing only.
        if (!named.insert({keys[i].position.column, keys[i].position.row}).second) continue;
        line(text, keys[i].position.column, keys[i].position.row, keys[i].name);
    }
    // Column 7 and row 12 come out as "7C", a tab and the name.
    line(text, 7, 12, "[Cap.Ans]");
    line(text, 6, 12, "[Cap.Screen]");
    line(text, 5, 12, "[Cap.Other]");
    const char* folder = nullptr;
    int32_t column = 0;
    int32_t row = 0;
    // The first index that app_menu_app_key refuses ends the loop. These lines bypass the set
    // above, so a position used twice would be written twice.
    for (int i = 0; app_menu_app_key(i, &folder, &column, &row); ++i) {
        line(text, column, row, std::string("[") + folder + "]");
    }
    return text;
}

bool app_key_name_file_ensure(const std::filesystem::path& root,
                              const std::filesystem::path& file) {
    WriteOptions options;
    options.place = WritePlace::NEW_ONLY;
    const FileWrite written = platform_write_whole(root, file, app_key_name_file_text(), options);
    // EXISTS counts as success because NEW_ONLY leaves a present file untouched.
    return written == FileWrite::OK || written == FileWrite::EXISTS;
}
