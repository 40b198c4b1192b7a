// Sheet items, the current sheet's name and the backup copy (see sheet_items.h). The packed
// parts are in sheet_parts.cpp.
#include "storage/sheet/sheet_items.h"

#include <cstring>

#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"

// Keeps the sheets as items of one folder and the choice of current sheet in two places: the item
// "@SNAME" and the record sheet_current. sheet_current_name_set writes only the item and
// sheet_current_select only the record, so a caller that wants both to agree reads the one and
// selects it, as sheet_backup_end does. Replacing an item means deleting it and then making it
// anew. A bulk edit is enclosed by sheet_backup_begin and sheet_backup_end, which use the same
// copy routine in opposite directions, the second led by the edit's code.
SheetCurrent sheet_current;

namespace {

// The first 8 bytes of two names equal.
bool same_name(const char* a, const char* b) {
    // Names that differ only from the ninth character on count as equal: "ABCDEFGH1" matches
    // "ABCDEFGH2".
    return std::strncmp(a, b, 8) == 0;
}

bool item_exists(const char* folder, const char* name, uint32_t* size = nullptr) {
    return mcs_item_find(folder, name, size, nullptr, nullptr, nullptr) == 0;
}

// Writes "@SNAME" with the name (its first 8 bytes, zero-filled): 0 or the interface's code.
int name_item_write(const char* name) {
    // A name of 8 characters fills its field without an end of its own; the item's last zero byte
    // then ends it.
    SheetNameItem item{};
    item.one[0] = 1;  // u16 1 in host order
    if (name != nullptr) std::memcpy(item.name, name, strnlen(name, sizeof item.name));
    (void)mcs_delete_in_folder(FOLDER_SSHEET, SHEET_NAME_ITEM);
    return mcs_create_in_folder(FOLDER_SSHEET, SHEET_NAME_ITEM, sizeof item, &item);
}

}  // namespace

void sheet_store_reset() {
    sheet_cond_store_clear(sheet_cond_store());
    sheet_attrs_reset();
    // This also sets both in-use flags to 0, so the packings do nothing until a load turns them
    // on.
    sheet_current = SheetCurrent{};
}

bool sheet_trailer_read(const uint8_t* base, uint32_t size, SheetItemTrailer& trailer) {
    // With at least 32 bytes the subtraction in the next line cannot wrap.
    if (size < SHEET_HEAD_SIZE + SHEET_TRAILER_SIZE) return false;
    std::memcpy(&trailer, base + size - SHEET_TRAILER_SIZE, sizeof trailer);
    if (trailer.attrs > 1 || trailer.conds > 1) return false;
    // Summed in 64 bits: two sizes of 0x80000000 would add up to 0 in 32 bits and pass the last
    // check. The size field of an absent part is ignored.
    const uint64_t parts = uint64_t{trailer.attrs != 0 ? trailer.attrs_size : 0} +
                           (trailer.conds != 0 ? trailer.conds_size : 0);
    const uint32_t present[2] = {trailer.attrs, trailer.conds};
    const uint32_t sizes[2] = {trailer.attrs_size, trailer.conds_size};
    for (int i = 0; i < 2; ++i) {
        if (present[i] != 0 && (sizes[i] < SHEET_PART_HEAD_SIZE || sizes[i] % 4 != 0)) return false;
    }
    // The sheet's head must remain in front of the parts: in an item of 100 bytes they may take 68
    // at most.
    return parts + SHEET_TRAILER_SIZE + SHEET_HEAD_SIZE <= size;
}

uint32_t sheet_trailer_parts_size(const SheetItemTrailer& trailer) {
    // The 32-bit sum cannot wrap for a trailer that sheet_trailer_read accepted. An attribute part
    // of 40 bytes alone gives 56.
    return SHEET_TRAILER_SIZE + (trailer.attrs != 0 ? trailer.attrs_size : 0) +
           (trailer.conds != 0 ? trailer.conds_size : 0);
}

int sheet_item_create(char* name) {
    // Looking at 9 characters is enough to tell a name that is too long from one of exactly 8.
    const size_t length = name != nullptr ? strnlen(name, 9) : 0;
    char use[9] = {};
    std::strncpy(use, length >= 1 && length <= 8 ? name : SHEET_DEFAULT_NAME, 8);
    const SheetStoreHead head{1, 0, 0, 0, 0, 0, 0};
    const uint8_t code = mcs_create_in_folder(FOLDER_SSHEET, use, sizeof head, &head);
    // The condition store is emptied whatever the create returned, also when the sheet already
    // existed.
    sheet_cond_store_clear(sheet_cond_store());
    const bool made = code == MCS_OK || code == MCS_ERR_FOLDER_EXISTS;
    if (made && (length < 1 || length > 8) && name != nullptr) std::strcpy(name, use);
    return made ? 1 : 0;
}

int sheet_item_state(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (name == nullptr ||
        mcs_item_find(FOLDER_SSHEET, name, &size, nullptr, nullptr, &data) != 0 ||
        size < SHEET_HEAD_SIZE) {
        return 1;
    }
    return mcs_at(data)[0] == 1 ? 0 : 2;
}

int sheet_name_item_read(SheetNameItem& out) {
    out = SheetNameItem{};
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_SSHEET, SHEET_NAME_ITEM, &size, nullptr, nullptr, &data) != 0 ||
        size < SHEET_NAME_ITEM_SIZE) {
        // An item that is too short is replaced as well, and the name in it is lost.
        const int code = name_item_write(nullptr);
        if (code != MCS_OK) return code;
        // The item was made anew, so its data must be looked up again; the first offset does not
        // belong to it.
        if (mcs_item_find(FOLDER_SSHEET, SHEET_NAME_ITEM, &size, nullptr, nullptr, &data) != 0) {
            return MCS_NOT_FOUND;
        }
    }
    std::memcpy(&out, mcs_at(data), sizeof out);
    return MCS_OK;
}

void sheet_name_item_reset() {
    (void)name_item_write(nullptr);
}

void sheet_current_name(char* out) {
    out[0] = '\0';
    SheetNameItem item{};
    if (sheet_name_item_read(item) != MCS_OK) return;
    std::memcpy(out, item.name, 8);
    out[8] = '\0';
}

int sheet_current_name_set(const char* name) {
    if (name == nullptr) return 0;
    // Only state 2 refuses the name. A sheet that does not exist yet has state 1 and can be made
    // current.
    if (sheet_item_state(name) == 2) return 2;
    if (name[0] == '@') return 0;
    SheetNameItem item{};
    // The content read is not used; the call makes sure that "@SNAME" is there or can be created.
    if (sheet_name_item_read(item) != MCS_OK) return 0;
    return name_item_write(name) == MCS_OK ? 1 : 0;
}

void sheet_current_select(const char* name) {
    // The record is cleared before the copy, so name must not point into it. Clearing all 9 bytes
    // also ends a name of 8 characters. The in-use flags stay as they are.
    std::memset(sheet_current.name, 0, sizeof sheet_current.name);
    if (name != nullptr) std::memcpy(sheet_current.name, name, strnlen(name, 8));
}

void sheet_delete(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    char current[9] = {};
    sheet_current_name(current);
    (void)mcs_delete_in_folder(FOLDER_SSHEET, name);
    if (!same_name(current, name)) return;
    // Asked after the deletion: when "SHEET" itself was the current sheet and is now gone, the
    // name becomes empty.
    if (item_exists(FOLDER_SSHEET, SHEET_DEFAULT_NAME)) {
        (void)sheet_current_name_set(SHEET_DEFAULT_NAME);
    } else {
        (void)name_item_write(nullptr);
    }
}

int sheet_item_copy_over(const char* destination_folder, const char* destination_name,
                         const char* source_folder, const char* source_name) {
    // This must come first, since the deletion below would otherwise remove the source itself.
    if (std::strcmp(destination_folder, source_folder) == 0 &&
        same_name(destination_name, source_name)) {
        return 0;
    }
    uint32_t source_size = 0;
    if (!item_exists(source_folder, source_name, &source_size)) return MCS_NOT_FOUND;
    uint32_t destination_size = 0;
    // The old item's bytes count as free: with 100 free and 300 in the old item, a source of 350
    // still passes.
    if (item_exists(destination_folder, destination_name, &destination_size) &&
        uint64_t{mcs_free_room()} + destination_size < source_size) {
        return SHEET_COPY_NO_ROOM;
    }
    // Items made in a named folder refuse to be overwritten: the old one goes first (the room
    // was checked above: the copy takes no more than the old item gives back). A copy that found
    // no room is a failure like any other: the bulk edit it guards must not run without its
    // backup.
    if (destination_size != 0) (void)mcs_delete_in_folder(destination_folder, destination_name);
    const int code =
        mcs_item_copy(source_folder, source_name, destination_folder, destination_name);
    return code == 0 ? 0 : mcs_error_to_api(code);
}

int sheet_backup_begin(const char* name) {
    char use[9] = {};
    if (name != nullptr && name[0] != '\0') {
        std::strncpy(use, name, 8);
    } else {
        sheet_current_name(use);
    }
    return sheet_item_copy_over(FOLDER_APLWORK, SHEET_BACKUP_NAME, FOLDER_SSHEET, use);
}

int sheet_backup_end(const char* name, int code) {
    // Only a break or lack of memory brings the old sheet back; after any other code, errors
    // included, the edited sheet stays.
    if (code != CALC_ERR_BREAK && code != CALC_ERR_MEMORY) {
        (void)mcs_delete_in_folder(FOLDER_APLWORK, SHEET_BACKUP_NAME);
        return 0;
    }
    char use[9] = {};
    if (name != nullptr && name[0] != '\0') {
        std::strncpy(use, name, 8);
    } else {
        sheet_current_name(use);
    }
    (void)sheet_item_copy_over(FOLDER_SSHEET, use, FOLDER_APLWORK, SHEET_BACKUP_NAME);
    (void)mcs_delete_in_folder(FOLDER_APLWORK, SHEET_BACKUP_NAME);
    char current[9] = {};
    sheet_current_name(current);
    // The condition store and attributes in memory still come from the edit that was undone. The
    // name is selected first because the load works on the selected sheet.
    sheet_current_select(current);
    (void)sheet_parts_load();
    return 1;
}
