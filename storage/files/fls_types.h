// The shared vocabulary of the storage-file interface: 16-bit storage paths and their limits,
// the storage devices, file handles, the FlsError codes, the file-information record, file
// types, access words and the fixed sizes of the storage memory. Every module of the storage
// memory (fls_*.h), the stored-file formats and their callers use these names.
//
// Owns no state and no behaviour; the operations are in fls_path.h (strings and names),
// fls_host_path.h (the one mapping of a storage path onto the PC), fls_file.h, fls_folder.h,
// fls_space.h and fls_workfile.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Paths ---------------------------------------------------------------------------------

// A storage path is an array of 16-bit characters ended by 0 or 0xFFFF. A path of the storage
// memory begins with "\\fls0\"; folders are separated by backslashes.
using FlsChar = uint16_t;

constexpr FlsChar FLS_END = 0;
constexpr FlsChar FLS_END_FF = 0xFFFF;
// Characters a path may hold before its end mark; the operations refuse longer paths with
// FLS_ERR_BAD_PATH. Path buffers hold FLS_PATH_BUFFER characters.
constexpr int32_t FLS_PATH_MAX = 265;
constexpr int32_t FLS_PATH_BUFFER = 266;
// Longest host path the mapping builds (root folder and the rest of the path together).
constexpr int32_t FLS_HOST_PATH_MAX = 265;

// ---- Devices and handles -------------------------------------------------------------------

enum FlsDevice : int32_t {
    FLS_DEVICE_NONE = -1,
    FLS_DEVICE_FLASH = 1,  // "fls0", the storage memory
    FLS_DEVICE_CARD = 2,   // "crd0": a name only; every operation answers FLS_ERR_BAD_DEVICE
    FLS_DEVICE_HOST = 3,   // a drive or network path of the PC
};

// An open file: bits 24 to 27 hold the device, the other bits the descriptor. Negative values
// are FlsError codes.
using FlsHandle = int32_t;
constexpr uint32_t FLS_HANDLE_DEVICE_MASK = 0x0F000000u;
constexpr uint32_t FLS_HANDLE_DESCRIPTOR_MASK = 0xF0FFFFFFu;
constexpr int FLS_HANDLE_DEVICE_SHIFT = 24;

// ---- Errors ----------------------------------------------------------------------------------

// Failures of the storage-file interface; every operation answers 0 or a non-negative result on
// success and one of these on failure.
enum FlsError : int32_t {
    FLS_OK = 0,
    FLS_ERR_NOT_FOUND = -1,         // the file or path does not exist
    FLS_ERR_BAD_HANDLE = -2,        // not an open handle; an invalid argument making a folder
    FLS_ERR_BAD_PATH = -3,          // too long, an invalid name, a missing parent folder
    FLS_ERR_NO_SPACE = -4,          // the host is full or a write failed
    FLS_ERR_BAD_DEVICE = -5,        // the card, no device, a device the operation does not serve
    FLS_ERR_NONE_FOUND = -6,        // a rename source or a listing that cannot start
    FLS_ERR_TOO_MANY_OPEN = -8,     // too many open files
    FLS_ERR_EXISTS = -13,           // already exists
    FLS_ERR_ACCESS = -14,           // access denied
    FLS_ERR_NO_MORE = -16,          // no more entries in a directory search
    FLS_ERR_INVALID = -19,          // invalid argument (a negative position, for one)
    FLS_ERR_OTHER = -31,            // any other failure
    FLS_ERR_NOT_STORED_FILE = -34,  // not a stored file of the expected form
    FLS_ERR_HEADER_CHECK = -43,     // a check byte of the container header is wrong
    FLS_ERR_HEADER_SIZE = -44,      // the container header lacks the magic or states another size
    FLS_ERR_HEADER_FIXED = -45,     // byte 12 of the container header is not its fixed value
};

// ---- File information ------------------------------------------------------------------------

// The type of a file that its name implies (bits 0 to 3 of the type word).
enum FlsFileType : uint16_t {
    FLS_TYPE_FOLDER = 0,
    FLS_TYPE_OTHER = 1,
    FLS_TYPE_ADDIN = 2,           // ".ja3", in the root folder only
    FLS_TYPE_NOTEBOOK = 3,        // ".jn1", ".jn2", ".jn3"
    FLS_TYPE_LANGUAGE = 4,        // ".jl3", in the root folder only
    FLS_TYPE_PICTURE = 5,         // ".jq3"
    FLS_TYPE_MEMORY = 6,          // ".jm1", ".jm2", ".jm3", ".jr1", ".jr2"
    FLS_TYPE_WORKFILE = 7,        // "FOLVWORK.tmp", in the root folder only
    FLS_TYPE_CURRENT = 8,         // "."
    FLS_TYPE_PARENT = 9,          // ".."
    FLS_TYPE_VOLUME = 10,         // a volume label
    FLS_TYPE_OTHER_PICTURE = 11,  // ".jb3"
};

// Attribute bits of the type word, set by the directory search only.
constexpr uint16_t FLS_ATTR_TYPE_MASK = 0x000F;
constexpr uint16_t FLS_ATTR_HIDDEN = 0x0010;
constexpr uint16_t FLS_ATTR_READ_ONLY = 0x0020;
constexpr uint16_t FLS_ATTR_ARCHIVE = 0x0040;

// The record of a file or folder, filled by fls_info, fls_stat and the directory search.
struct FlsFileInfo {
    uint16_t marker;      // FLS_INFO_MARKER (fls_stat only)
    uint16_t type_word;   // FlsFileType and attribute bits
    uint32_t size;        // bytes; a folder 4096
    uint32_t size_again;  // the same value
    uint32_t zero;        // 0 (fls_stat only)
    uint32_t tag;         // FLS_INFO_TAG (fls_stat only)
};
static_assert(sizeof(FlsFileInfo) == 20);

constexpr uint16_t FLS_INFO_MARKER = 4094;
constexpr uint32_t FLS_INFO_TAG = 0x270000;

// ---- Access rights -----------------------------------------------------------------------------

enum FlsAccess : int32_t {
    FLS_ACCESS_CHECKED = 0x4000,   // set by every completed check
    FLS_ACCESS_READ = 0x2000,      // the file opens for reading
    FLS_ACCESS_NO_WRITE = 0x1000,  // the file cannot be written or the folder takes no new file
    FLS_ACCESS_NEW_FILE = 0x8000,  // a new file can be made in the folder
};

// ---- Fixed sizes -------------------------------------------------------------------------------

constexpr uint32_t FLS_CAPACITY = 0x1006000;    // 16,801,792 bytes
constexpr uint32_t FLS_CLUSTER = 4096;          // file sizes count in whole clusters
constexpr uint32_t FLS_HOST_FREE = 0x10000000;  // free space reported for a host path

// fls_create's mode that makes a folder; any other mode makes a file.
constexpr int32_t FLS_CREATE_FOLDER = 5;
// fls_open's modes: 1 and 128 read, 2 write, anything else read and write.
constexpr int32_t FLS_OPEN_READ = 1;
constexpr int32_t FLS_OPEN_READ_COPY = 128;
constexpr int32_t FLS_OPEN_WRITE = 2;
constexpr int32_t FLS_OPEN_READ_WRITE = 3;
