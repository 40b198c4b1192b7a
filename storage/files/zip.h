// The compression wrappers: the thin layer over zlib through which the calculator compresses
// its own bulky data (picture files, captured screens, the spreadsheet's cell attributes).
// One set of stream parameters (deflate level 6, method 8, window bits 11 with the zlib header
// and trailer, memory level 5, the default strategy; inflate with zlib's default window, so it
// reads any zlib stream), memory from the calculator heap, and these operations: buffer to
// buffer, into a series of equal output pieces, into and out of an open storage file in
// 4,096-byte pieces, and the measuring of a compressed size.
//
// Every answer is a ZipResult; zlib's state is always ended before the answer, so nothing
// stays taken from the heap. Output never passes the room it is given. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

enum ZipResult : int32_t {
    ZIP_OK = 0,
    ZIP_ERR_OTHER = -1,     // any other zlib failure
    ZIP_ERR_ARGUMENT = -2,  // a missing argument; zlib's stream error
    ZIP_ERR_DATA = -3,      // bad or truncated compressed data; any deflate failure into a file
    ZIP_ERR_MEMORY = -4,    // the heap could not give zlib its memory
    ZIP_ERR_ROOM = -5,      // output full, a short file write, no storage device, no piece
};

constexpr int ZIP_LEVEL = 6;
constexpr int ZIP_METHOD = 8;
constexpr int ZIP_WINDOW_BITS = 11;
constexpr int ZIP_MEMORY_LEVEL = 5;
constexpr uint32_t ZIP_PIECE = 4096;

// The output of zip_uncompress_rows: piece n (n = index, index + 1, ...) is piece_size bytes at
// base + stride x n, for n below count. Owned by the caller; one description may serve several
// calls that continue where the last one stopped. Never stored, so it keeps a host pointer.
struct ZipRowPieces {
    uint8_t* base;
    uint32_t piece_size;
    uint32_t stride;
    uint32_t index;  // the next piece
    uint32_t count;  // pieces the output holds; taking piece count answers ZIP_ERR_ROOM
};

// A zlib result as a ZipResult: 0 stays, -2 to -5 stay, anything else (the stream-end and
// dictionary codes included) becomes ZIP_ERR_OTHER.
int32_t zip_error_map(int zlib_result);
// zlib's allocation callbacks: items x size bytes from the calculator heap, and back.
void* zip_alloc(void* opaque, unsigned items, unsigned size);
void zip_free(void* opaque, void* address);

// Compresses the whole input into out, whose room *length gives; on success *length becomes
// the produced length. ZIP_ERR_ROOM when the room is too small.
[[nodiscard]] int32_t zip_compress_buffer(uint8_t* out, uint32_t* length, const uint8_t* in,
                                          uint32_t in_length);
// Decompresses a whole stream likewise: ZIP_ERR_DATA for a bad or truncated stream (or one that
// needs a dictionary), ZIP_ERR_ROOM when the stream does not fit.
[[nodiscard]] int32_t zip_uncompress_buffer(uint8_t* out, uint32_t* length, const uint8_t* in,
                                            uint32_t in_length);
// Decompresses a whole stream into consecutive pieces of the description, leaving its index
// one past the last piece touched, and writes the total produced length.
[[nodiscard]] int32_t zip_uncompress_rows(const uint8_t* in, uint32_t in_length,
                                          ZipRowPieces* pieces, uint32_t* length);
// The next piece of the description and its room, advancing the index; null when there is
// none (address 0, size 0, or index at count).
uint8_t* zip_next_row_piece(ZipRowPieces* pieces, uint32_t* room);

// Compresses the input into an open storage file at its current position and writes the
// compressed length. The first piece ends at the next multiple of 4,096 in the file, every
// later piece takes 4,096 bytes, so writes after the first are aligned. ZIP_ERR_ROOM for a
// handle of no storage device, whose position cannot be told, or a short write.
[[nodiscard]] int32_t zip_deflate_to_file(const uint8_t* in, FlsHandle handle, uint32_t* length,
                                          uint32_t in_length);
// The room of the first output piece of zip_deflate_to_file at a file position: up to the next
// multiple of 4,096.
uint32_t zip_first_piece_room(int32_t position);
// Reads a stream from an open storage file from *position (negative: the current position),
// 4,096 bytes at a time, and decompresses it into out of room bytes; *position advances by
// every byte read. ZIP_ERR_DATA when the file ends before the stream does.
[[nodiscard]] int32_t zip_inflate_from_file(uint32_t room, FlsHandle handle, int32_t* position,
                                            uint8_t* out);

// The compressed length of the input into *length, compressing into a 4,096-byte scratch
// buffer over and over, so no output is kept.
[[nodiscard]] int32_t zip_deflate_size(const uint8_t* in, uint32_t in_length, uint8_t* scratch,
                                       uint32_t* length);
// The compressed length for a level of at most 9 (the compression itself uses the fixed
// parameters); 0 for a larger level or when measuring fails.
uint32_t zip_deflate_size_level(uint32_t in_length, const uint8_t* in, int level);
// The piece provider of zip_deflate_size: the same scratch buffer with 4,096 bytes of room.
uint8_t* zip_scratch_piece(uint8_t* scratch, uint32_t* room);
