// The translation between item numbers and stored names, rule by rule as the folder keeps them.
#include "storage/dlog/dlog_item_names.h"

#include <cstdio>
#include <cstring>

#include "storage/mcs_items.h"

namespace {

// The current-data items whose stored name the table fixes (other "39.." numbers keep theirs).
struct FixedName {
    const char* number;
    // The whole stored name in kFixed, but only a prefix in kReadBack.
    const char* stored;
};
// 3901 to 3903 need no entry in kReadBack, because stored_to_number rebuilds them from the digit
// that ends "SDCH1" to "SDCH3".
constexpr FixedName kFixed[] = {
    {"3901", "SDCH1"}, {"3902", "SDCH2"}, {"3903", "SDCH3"},
    {"3904", "SDSNC"}, {"3910", "SDMIC"}, {"3915", "SDFFT"},
};
// Stored names read back by their first three characters.
constexpr FixedName kReadBack[] = {
    {"3915", "SDF"}, {"3910", "SDM"}, {"3904", "SDS"}, {"3920", "SDT"}, {"3930", "SDU"},
};

void set(char* name, const char* text) {
    std::memcpy(name, text, std::strlen(text) + 1);
}

bool starts(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Expects at least four characters, which dlog_item_name_swap checks. For a leading 1 or 2 the
// second digit is not looked at: "1012" becomes "SC012" and "2005" becomes "CP005".
void number_to_stored(char* name) {
    const char a = name[2];
    const char b = name[3];
    if (name[0] == '1' || name[0] == '2') {
        char out[DLOG_NAME_BUFFER] = {
            name[0] == '1' ? 'S' : 'C', name[0] == '1' ? 'C' : 'P', '0', a, b, 0};
        set(name, out);
        return;
    }
    if (name[1] == '0') {  // "30ab"
        char out[DLOG_NAME_BUFFER] = {'S', 'D', '0', a, b, 0};
        set(name, out);
        return;
    }
    if (name[1] != '9') return;
    for (const FixedName& f : kFixed) {
        if (std::strcmp(name, f.number) == 0) {
            set(name, f.stored);
            return;
        }
    }
    // Ten numbers, 3920 to 3929, share this one stored name; reading it back gives 3920.
    if (name[2] == '2' && name[3] >= '0' && name[3] <= '9' && name[4] == 0) set(name, "SDTIM");
}

// Each rule builds its result in a separate array, since the digits it keeps come from the name
// that set overwrites. A name that fits no rule, such as "SU0" with two digits, stays as it is.
void stored_to_number(char* name) {
    if (starts(name, "SDC")) {
        char out[DLOG_NAME_BUFFER] = {'3', '9', '0', name[4], 0};
        set(name, out);
        return;
    }
    if (starts(name, "SD0")) {
        char out[DLOG_NAME_BUFFER] = {'3', '0', name[3], name[4], 0};
        set(name, out);
        return;
    }
    for (const FixedName& f : kReadBack) {
        if (starts(name, f.stored)) {
            set(name, f.number);
            return;
        }
    }
    if (starts(name, "SC")) {
        char out[DLOG_NAME_BUFFER] = {'1', '0', name[3], name[4], 0};
        set(name, out);
        return;
    }
    // Only the first letter is tested here: "CP005" becomes "2005".
    if (name[0] == 'C') {
        char out[DLOG_NAME_BUFFER] = {'2', '0', name[3], name[4], 0};
        set(name, out);
    }
}

}  // namespace

char* dlog_item_name_swap(char* name) {
    if (name == nullptr || name[0] == 0) return name;
    const char first = name[0];
    // A leading 3 counts only before 0 or 9, so the 3800 numbers keep their digits as their name.
    const bool number_form =
        first == '1' || first == '2' || (first == '3' && (name[1] == '0' || name[1] == '9'));
    if (number_form) {
        // The stored form is one character longer than the number, so name must be a writable
        // buffer with room for it, not a four-digit literal.
        if (std::strlen(name) >= 4) number_to_stored(name);
    } else if (first == 'S' || first == 'C') {
        if (std::strlen(name) >= 3) stored_to_number(name);
    }
    return name;
}

void dlog_item_number_text(DlogItemId id, char* name) {
    std::snprintf(name, DLOG_NAME_BUFFER, "%d", static_cast<int>(id));
}

void dlog_item_stored_name(DlogItemId id, char* name) {
    dlog_item_number_text(id, name);
    dlog_item_name_swap(name);
}

DlogItemId dlog_item_number(const char* name) {
    if (name == nullptr) return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        // The terminator is no digit either, so a short text ends the loop before anything behind
        // it is read.
        if (name[i] < '0' || name[i] > '9') return -1;
        value = value * 10 + (name[i] - '0');
    }
    // A fifth character refuses the text: "3901" gives 3901, "39011" gives -1.
    return name[4] == 0 ? value : -1;
}

uint8_t dlog_item_delete(char* name, const char* folder) {
    dlog_item_name_swap(name);
    // The result is kept while the name is turned back, so the caller's buffer is converted again
    // even when the deletion fails.
    const uint8_t r = mcs_delete_in_folder(folder, name);
    dlog_item_name_swap(name);
    return r;
}
