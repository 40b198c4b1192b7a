// The folders of notebook packing: the folder classes (which folders are the application
// folders, indexes 3 to 17, which start-up's application folders take first; later folders,
// 18 to 101; the fixed folders of the system), the folder list of each packing mode, the
// application folders' creation and clearing, the size estimate of a packing, and the folder
// records of a packed block: collecting them from main memory, checking them and putting them
// back. Calculator thread only (nbpack_folder_class is pure).
#pragma once

#include <cstdint>
#include <vector>

#include "storage/app_folders.h"
#include "storage/notebook/nbpack.h"

constexpr uint16_t NBPACK_CLASS_APP = 1;    // indexes 0 and 3 to 17
constexpr uint16_t NBPACK_CLASS_LATER = 2;  // indexes 18 to 101
// Classes of the fixed folders have bit 15 set.
constexpr uint16_t NBPACK_CLASS_FIXED = 0x8000;

// The class of a folder index: 1 for 0 and 3 to 17, 2 for 18 to 101, 0x81 for 102, 0x8800 for
// the local folders 103 to 142, 0x8400 for 143 to 145, 0x8200 for 146 ("library"), 0x8100 for
// 147 ("system"), 0x9000 for 2 ("main"), 0xA000 for 1 ("@APLWORK"); 0 for any other value.
uint16_t nbpack_folder_class(int index);

// The application folders, in the order start-up creates them ("@FOLV" is written straight into
// folder index 102 instead).
constexpr int NBPACK_APP_FOLDERS = 16;
extern const char* const nbpack_app_folder_names[NBPACK_APP_FOLDERS];
constexpr int NBPACK_NOTEBOOK_FOLDER_INDEX = 102;

// A folder name of a list: at most 8 bytes and a terminator.
struct NbpackFolderName {
    char text[9];
};
constexpr int NBPACK_MAX_FOLDERS = 148;

// The folders a packing of the mode carries, in packing order, into destination (room for
// NBPACK_MAX_FOLDERS names): "system", "library", "@REV3"; for modes other than strip and edit
// "@REV1" and "@FOLV"; then the named folders from index 101 down to 2; each only when it holds
// items. → the number of names.
int nbpack_folder_list(NbpackMode mode, NbpackFolderName* destination);

// Creates every application folder but "@FOLV" that does not exist yet (the first free user
// slots), then names folder index 102 "@FOLV" when that slot is free and "@FOLV" missing.
void nbpack_create_app_folders();
// Deletes every item of the folder, first entry first. → 0 (also for an empty folder), or
// NBPACK_FAILED when the folder is missing or an item cannot be deleted.
int nbpack_folder_clear(const char* folder);
// Empties every folder of the mode's list and deletes the user folders among them, then creates
// the application folders again. → 0, or NBPACK_FAILED when an item could not be deleted.
int nbpack_clear_app_folders(NbpackMode mode);
// The bytes main memory uses in the folders a packing of the mode may carry: every folder but
// "@APLWORK" and "@REV2" (and, for the strip and edit modes, "@FOLV" and "@REV1").
uint32_t nbpack_work_size(NbpackMode mode);
// The bytes of the folders in the mode's list (what clearing them gives back).
uint32_t nbpack_list_bytes(NbpackMode mode);

// Appends the folder record of each listed folder to block. → 0, or NBPACK_FAILED when a
// folder cannot be read or fails its check.
int nbpack_collect(const NbpackFolderName* list, int count, std::vector<uint8_t>& block);
// Checks count folder records at records (size bytes, host order): each record lies inside,
// names a folder, and its directory describes exactly its n bytes (entries inside the
// directory, every item inside the data with a non-zero size that is a multiple of 4, the items
// one after the other). → true when all pass.
bool nbpack_folders_valid(const uint8_t* records, uint32_t size, uint32_t count);
// Puts checked folder records back: each folder is made when missing and emptied, and its items
// are written one by one with their names, types and order (the folder then holds exactly the
// bytes of its record); the folder's flags byte and reserved byte and each item's lock flag come
// from the record. → 0, or NBPACK_FAILED (the folders already unpacked stay).
int nbpack_unpack_folders(const uint8_t* records, uint32_t size, uint32_t count);
