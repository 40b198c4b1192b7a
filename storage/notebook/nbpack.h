// Notebook packing: the items of the application folders and a settings snapshot packed into one
// block, and unpacked again. The block goes, by mode, into a notebook file of the storage memory
// (".jn3"; ".jn2" and ".jn1" with an older version number), into the data of the open strip of
// the notebook document "FOLV1" of "@FOLV", into the item "EDIT_PAC" of "@FOLV", or (as the raw
// main-memory area) into the notebook work file "\\fls0\FOLVWORK.tmp".
//
// Packed block (host order in main memory; a notebook file holds it big-endian):
//   0   total size: this record, the snapshot and the folder records (+ the 32-byte header in a
//       file; the carried picture files are not counted)
//   4   size of the settings snapshot          8  number of folder records (16-bit)
//   10  version: 1024; 512 or 256 for files whose extension ends in '2' or '1'
//   12  version 1024: the 16-bit value 0x8003 and the regional format word; older: "Pack"
//   16  the settings snapshot of the mode, then the folder records
// Folder record: 8-byte name, flags byte, reserved byte, 16-bit item count, 32-bit byte size n,
// then the folder's n bytes as main memory holds them (directory, then the item data; data
// offsets counted from the directory's start).
//
// Notebook file: the container header (type 'I'), the block (record big-endian, items in file
// byte order), then the bytes of every picture file that a picture line of the document reads
// from the storage memory, in line order.
//
// Which folders a block carries: "system", "library" and "@REV3", then (files and the work file
// only) "@REV1" and "@FOLV", then every named folder from index 101 down to "main", each only
// when it holds items. "@REV2", the "@LOCAL" folders and "@APLWORK" are never packed.
//
// Safety: a notebook file is written to a temporary copy and renamed over the old file, so a
// failed save leaves the old file whole. A file is read, checked and converted whole before
// anything in main memory changes; its items enter main memory one by one through the item
// writer, so the area stays consistent whatever the file holds.
//
// Calculator thread only. Answers are notebook codes (NBPACK_*), shown by the caller.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_types.h"
#include "storage/files/progress_popup.h"
#include "storage/graph_items.h"

// ---- Modes ----------------------------------------------------------------------------------

using NbpackMode = uint16_t;
constexpr NbpackMode NBPACK_MODE_IMAGE = 0x8000;  // main memory parked in the work file
constexpr NbpackMode NBPACK_MODE_FILE = 0x4000;   // a notebook file
constexpr NbpackMode NBPACK_MODE_STRIP = 0x1000;  // the state of the open strip, inside FOLV1
constexpr NbpackMode NBPACK_MODE_EDIT = 0x0800;   // parked in EDIT_PAC while the notebook edits

// ---- Notebook codes -------------------------------------------------------------------------

constexpr int NBPACK_OK = 0;
constexpr int NBPACK_NO_ROOM = CALC_ERR_MEMORY;             // 4: main memory too small
constexpr int NBPACK_FAILED = CALC_ERR_SYSTEM;              // 23: packing or unpacking failed
constexpr int NBPACK_NEWER_FILE = 36;                       // a file of a newer version
constexpr int NBPACK_CARD_LOCKED = 39;                      // SD card refuses (rights 0x200)
constexpr int NBPACK_CARD_FORMAT = 40;                      // SD card refuses (rights 0x400)
constexpr int NBPACK_CARD_FULL = 41;                        // no room on the SD card
constexpr int NBPACK_STORAGE_FULL = CALC_ERR_STORAGE_FULL;  // 42
constexpr int NBPACK_NOT_NOTEBOOK = CALC_ERR_DATA;          // 43: not a notebook file
constexpr int NBPACK_CANNOT_CREATE = CALC_ERR_BAD_NAME;     // 44: the file cannot be created
constexpr int NBPACK_NOT_WRITABLE = CALC_ERR_PROTECTED;     // 45: the target takes no writing
constexpr int NBPACK_HOST_FULL = 46;                        // the PC drive stays without room

// ---- Sizes and versions ---------------------------------------------------------------------

constexpr uint32_t NBPACK_RECORD_SIZE = 16;
constexpr uint32_t NBPACK_FOLDER_HEAD = 16;
constexpr uint16_t NBPACK_VERSION = 1024;
constexpr uint16_t NBPACK_VERSION_2 = 512;
constexpr uint16_t NBPACK_VERSION_1 = 256;
// The largest estimate a notebook file may have, and the work page the folders are collected in.
constexpr uint32_t NBPACK_FILE_LIMIT = 29248;
constexpr uint32_t NBPACK_PAGE_LIMIT = 32023;
// The word a strip's data holds once it was unpacked for the first time.
constexpr uint32_t NBPACK_STRIP_UNPACKED = 0xABCDEF89u;

// The 16-byte record at the start of a packed block.
struct NbpackRecord {
    uint32_t total;
    uint32_t snapshot;
    uint16_t folders;
    uint16_t version;
    uint8_t mark[4];  // 0x8003 and the regional format word, or "Pack"
};
static_assert(sizeof(NbpackRecord) == NBPACK_RECORD_SIZE);

// ---- Storing and restoring (what the notebook application calls) ----------------------------

// Packs by mode. NBPACK_MODE_FILE: target is the notebook file's storage path (written whole or
// not at all) and document the path the open document was loaded from (may be null or equal to
// target); the document "FOLV1" and every carried folder go into the file. NBPACK_MODE_IMAGE
// and NBPACK_MODE_EDIT ignore both paths. low_memory: carry picture files in pieces of at most
// 102,400 bytes. → NBPACK_OK or a notebook code; main memory is as it was either way (for the
// file mode). Both nbpack_store and nbpack_restore show the busy indicator's first frame when it
// is not shown yet. popup: the progress popup of the file mode's picture files and of the
// storage optimisation it may need (null: none).
[[nodiscard]] int nbpack_store(const FlsChar* target, NbpackMode mode, const FlsChar* document,
                               int low_memory, ProgressCallback popup = nullptr);
// nbpack_store with the storage root "\\fls0\" and no document path.
[[nodiscard]] int nbpack_store_default(NbpackMode mode);
// Restores by mode: the application folders are cleared and made anew, then the block is
// unpacked. NBPACK_MODE_FILE: source is the notebook file; a file that does not exist gives a
// fresh document (default settings, alpha variables cleared, the folders empty). A file that
// fails its checks (NBPACK_NOT_NOTEBOOK, NBPACK_NEWER_FILE) or does not fit main memory
// (NBPACK_NO_ROOM) changes nothing. The document's end word is 0 afterwards. → NBPACK_OK or a
// notebook code.
[[nodiscard]] int nbpack_restore(const FlsChar* source, NbpackMode mode, int low_memory);

// The packing itself (nbpack_store without the path checks). size_only: nothing is written;
// the answer is the number of bytes the notebook file would take (always above the notebook
// codes: at least 48), picture files included. document may be null; popup as nbpack_store's.
[[nodiscard]] int32_t nbpack_save(const FlsChar* document, NbpackMode mode, const FlsChar* target,
                                  int size_only, int low_memory, ProgressCallback popup = nullptr);
// The unpacking itself (nbpack_restore without clearing the folders first).
[[nodiscard]] int nbpack_load(const FlsChar* source, NbpackMode mode, int low_memory);

// ---- The notebook file's header -------------------------------------------------------------

// The container header of a notebook file of file_size bytes: type 'I', sealed and inverted as
// it is stored.
void nbpack_header_build(uint32_t file_size, ContainerHeader& header);
// Checks a stored (inverted) header and the record behind it (host order) against the file's
// size: NBPACK_NOT_NOTEBOOK without the magic, type 'I' or right check bytes, or when the record
// promises more than the file holds; NBPACK_NEWER_FILE for a version above 1024; else NBPACK_OK.
int nbpack_header_check(const ContainerHeader& header, const NbpackRecord& record,
                        uint32_t file_size);
// The version a notebook file of this path is written with: 512 or 256 when the extension's
// last character is '2' or '1', else 1024.
uint16_t nbpack_version_of_path(const FlsChar* path);

// ---- Small services -------------------------------------------------------------------------

// The notebook code of a storage-file code: 0 and FLS_ERR_EXISTS give 0; FLS_ERR_NO_SPACE and
// the PC's "not enough memory" (-12) give 42; all others 4.
int nbpack_error_map(int32_t fls_code);
// Clears the alpha variables and stores zero into Ans.
void nbpack_clear_alpha();

// ---- The work file (NBPACK_MODE_IMAGE) ------------------------------------------------------

// Parks main memory in the work file: the area's bytes up to its top of used at offset 32, the
// image snapshot behind them, then the mode text "InFoLvMode" in the first 32 bytes (written last,
// so a half-written image never counts as parked). → NBPACK_OK, NBPACK_NO_ROOM when the work file
// cannot be made, or the code of a failed write.
[[nodiscard]] int nbpack_save_image();
// Brings the parked main memory back, keeping the present "@REV2", applies its snapshot and
// writes "NormalMode". An image that does not read back whole or fails the main-memory check
// resets main memory (with its application folders) and answers NBPACK_FAILED.
[[nodiscard]] int nbpack_restore_image();
// 1 when the work file begins with "InFoLvMode" (main memory was left parked), else 0; always 0
// in examination mode.
int nbpack_mode_pending();

// ---- The open strip ------------------------------------------------------------------------

// The strip mode reaches the open strip of "FOLV1" through the line-document layer, which knows
// which line is open: the strip host passes its record with each strip-mode call
// (nbpack_store_strip, nbpack_restore_strip). Without it (nbpack_store or nbpack_restore with
// NBPACK_MODE_STRIP, or a missing member) the strip mode answers NBPACK_FAILED.
struct NbpackStrip {
    // The offset in "FOLV1" of the data word of the document's open strip (the word behind the
    // strip's title); -1 when the open line is no strip or the document is missing.
    int32_t (*strip_data_offset)();
    // Adds delta to the record offset of every line after the open strip (bytes were inserted
    // into or cut from the strip's data).
    void (*offsets_shift)(int32_t delta);
};
// nbpack_store(nullptr, NBPACK_MODE_STRIP, nullptr, 0) on the open strip that strip names.
[[nodiscard]] int nbpack_store_strip(const NbpackStrip& strip);
// nbpack_restore(nullptr, NBPACK_MODE_STRIP, 0) on the open strip that strip names.
[[nodiscard]] int nbpack_restore_strip(const NbpackStrip& strip);

// Creates "PACKDUMY" in "@FOLV" (type 0xCE, 1,712 bytes + the strip snapshot's reserve), the
// room kept for the next packing while a state is parked in "EDIT_PAC". → 0 or NBPACK_NO_ROOM.
int nbpack_reserve_dummy();
