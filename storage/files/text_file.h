// Buffered text files over the storage memory, for the CSV transfer and the program text files:
// a 4,096-byte buffer over an open storage file, read byte by byte with one byte of push-back,
// or filled and written out in 4,096-byte pieces; and the progress counter that drives a
// progress popup about a hundred times per transfer.
//
// The caller owns both records, zeroes them before use and closes the file itself.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "storage/files/progress_popup.h"

constexpr int32_t TEXT_FILE_BUFFER = 4096;

// A buffered file (4,116 bytes).
struct BufferedFile {
    FlsHandle handle;      // 0 or less: no file (writes are then only counted)
    int32_t count;         // reading: bytes still unread; writing: bytes waiting
    int32_t position;      // reading: the next byte; writing: the fill position
    uint32_t total;        // bytes delivered to the reader, or appended by the writer
    uint8_t writing;       // 1 when the file is written (only then does a flush write)
    uint8_t short_refill;  // 1 when a refill brought fewer than 4,096 bytes
    uint8_t pushed;        // 1 when a pushed-back byte is waiting
    uint8_t pushed_byte;
    uint8_t buffer[TEXT_FILE_BUFFER];
};
static_assert(sizeof(BufferedFile) == 4116);

// Sets up a zeroed record over an open file (or none) for reading or writing.
void csv_file_init(BufferedFile* file, FlsHandle handle, int writing);
// The next byte into *byte: 1, 0 at the end of the file, -1 when reading fails. A pushed-back
// byte comes first.
[[nodiscard]] int csv_file_getc(BufferedFile* file, uint8_t* byte);
// Gives one byte back to the next csv_file_getc: 0, or -1 when a byte is already waiting.
int csv_file_ungetc(BufferedFile* file, uint8_t byte);
// Appends n bytes: n, or -1 when a full piece could not be written (the count of appended bytes
// grows by n in any case).
[[nodiscard]] int32_t csv_file_write(BufferedFile* file, const void* bytes, int32_t n);
// Writes the bytes waiting in the buffer of a written file: 0, or -1 when the write failed.
[[nodiscard]] int32_t csv_file_flush(BufferedFile* file);
// Closes the file (it does not flush): 0 when there is none, else fls_close's answer: a
// negative FlsError when closing failed (for a written file the file then keeps its old
// contents; FLS_ERR_NO_SPACE when the storage memory had no room for what was written, or when
// the file was discarded). The record then holds no file.
int32_t csv_file_close(BufferedFile* file);

// ---- Progress ----------------------------------------------------------------------------------

struct ProgressCounter {
    ProgressCallback callback;
    uint32_t steps;    // calls made so far
    uint32_t step;     // a hundredth of the total, at least 1
    uint32_t current;  // capped at the total
    uint32_t total;
};

// Stores the callback and the total and calls it once with (0, total). A null callback makes
// every call below do nothing but count.
void csv_progress_start(ProgressCounter* progress, ProgressCallback callback, uint32_t total);
// Adds count and calls the callback (with the current count, or 1 when it is 0) when the
// current count has reached the total or at least step x calls so far.
void csv_progress_advance(ProgressCounter* progress, uint32_t count);
// Calls the callback with the current count and a total of 0.
void csv_progress_end(ProgressCounter* progress);
