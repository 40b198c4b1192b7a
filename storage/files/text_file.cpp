// Buffered text files and the progress counter (see text_file.h).
#include "storage/files/text_file.h"

#include <algorithm>
#include <cstring>

#include "storage/files/fls_file.h"

// Bytes pass between a caller and an open storage file through the buffer in the record, whose
// count and position change meaning with the direction, so one record serves either reading or
// writing. A reader gets a pushed-back byte first, then the buffer, then a refill. A writer sends
// out full pieces as it appends and needs a flush before the close to send the rest. The progress
// functions use no file and run in the order start, advance, end.
void csv_file_init(BufferedFile* file, FlsHandle handle, int writing) {
    std::memset(file, 0, sizeof *file);
    file->handle = handle;
    file->writing = writing != 0 ? 1 : 0;
}

int csv_file_getc(BufferedFile* file, uint8_t* byte) {
    // Leaves total alone, since the byte was counted when it was first delivered.
    if (file->pushed != 0) {
        file->pushed = 0;
        *byte = file->pushed_byte;
        return 1;
    }
    if (file->count <= 0 && file->short_refill == 0) {
        const int32_t got =
            file->handle > 0 ? fls_read(file->handle, -1, file->buffer, TEXT_FILE_BUFFER) : 0;
        if (got < 0) return -1;
        if (got == 0) return 0;
        file->count = got;
        file->position = 0;
        // A short read marks the end of the file, so once these bytes are used up the reader
        // answers 0 without another read.
        if (got < TEXT_FILE_BUFFER) file->short_refill = 1;
    }
    if (file->count <= 0) return 0;
    *byte = file->buffer[file->position++];
    --file->count;
    ++file->total;
    return 1;
}

int csv_file_ungetc(BufferedFile* file, uint8_t byte) {
    if (file->pushed != 0) return -1;
    file->pushed = 1;
    file->pushed_byte = byte;
    return 0;
}

int32_t csv_file_write(BufferedFile* file, const void* bytes, int32_t n) {
    if (n <= 0) return 0;
    const auto* source = static_cast<const uint8_t*>(bytes);
    file->total += static_cast<uint32_t>(n);
    int32_t result = n;
    // With 4,000 bytes waiting, adding 200 writes one piece and leaves 104. A buffer filled to
    // exactly 4,096 waits for the next append or the flush. After a failed write the loop still
    // goes on, and the -1 is kept.
    while (file->count + n > TEXT_FILE_BUFFER) {
        // Fill the buffer to a whole piece and write it (no file: the piece is dropped).
        const int32_t room = TEXT_FILE_BUFFER - file->count;
        std::memcpy(file->buffer + file->count, source, static_cast<size_t>(room));
        source += room;
        n -= room;
        if (file->handle > 0 &&
            fls_write(file->handle, file->buffer, TEXT_FILE_BUFFER) != TEXT_FILE_BUFFER) {
            result = -1;
        }
        file->count = 0;
    }
    std::memcpy(file->buffer + file->count, source, static_cast<size_t>(n));
    file->count += n;
    file->position = file->count;
    return result;
}

int32_t csv_file_flush(BufferedFile* file) {
    if (file->writing == 0 || file->count <= 0) return 0;
    const int32_t waiting = file->count;
    file->count = 0;
    file->position = 0;
    if (file->handle <= 0) return 0;
    return fls_write(file->handle, file->buffer, waiting) == waiting ? 0 : -1;
}

int32_t csv_file_close(BufferedFile* file) {
    if (file->handle <= 0) return 0;
    const int32_t closed = fls_close(file->handle);
    file->handle = 0;
    return closed;
}

void csv_progress_start(ProgressCounter* progress, ProgressCallback callback, uint32_t total) {
    std::memset(progress, 0, sizeof *progress);
    progress->callback = callback;
    progress->total = total;
    progress->step = std::max<uint32_t>(total / 100, 1);
    if (callback != nullptr) callback(0, total);
}

void csv_progress_advance(ProgressCounter* progress, uint32_t count) {
    progress->current = std::min(progress->current + count, progress->total);
    // steps starts at 0, so the first advance calls back at once. With a total of 1,000 the step
    // is 10, and after three calls the next is due at 30. The product is 64-bit so that it cannot
    // wrap.
    const uint64_t due = static_cast<uint64_t>(progress->step) * progress->steps;
    if (progress->current >= progress->total || progress->current >= due) {
        ++progress->steps;
        if (progress->callback != nullptr) {
            progress->callback(progress->current == 0 ? 1 : progress->current, progress->total);
        }
    }
}

void csv_progress_end(ProgressCounter* progress) {
    if (progress->callback != nullptr) progress->callback(progress->current, 0);
}
