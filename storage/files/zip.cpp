// The compression wrappers over zlib (see zip.h).
#include "storage/files/zip.h"

#include <zlib.h>

#include <cstring>

#include "base/heap.h"
#include "storage/files/fls_file.h"

namespace {

// A zlib stream with the heap as its allocator.
z_stream new_stream() {
    z_stream stream;
    // zlib reads the allocator fields and the input fields during init, so they must be set by
    // then. The zero avail_in also makes zip_inflate_from_file read its first piece. Returning a
    // copy works here because init has not run; afterwards zlib's state points back to its stream,
    // which must stay where it is.
    std::memset(&stream, 0, sizeof stream);
    stream.zalloc = zip_alloc;
    stream.zfree = zip_free;
    stream.opaque = Z_NULL;
    return stream;
}

// When this fails zlib has already released what it took, so callers return without deflateEnd.
int deflate_start(z_stream& stream) {
    return deflateInit2(&stream, ZIP_LEVEL, ZIP_METHOD, ZIP_WINDOW_BITS, ZIP_MEMORY_LEVEL,
                        Z_DEFAULT_STRATEGY);
}

// Drops deflateEnd's own result, which is a data error when a stream is ended before it is
// finished and would hide the real cause.
int32_t deflate_end(z_stream& stream, int32_t answer) {
    deflateEnd(&stream);
    return answer;
}

int32_t inflate_end(z_stream& stream, int32_t answer) {
    inflateEnd(&stream);
    return answer;
}

// The answer of a decompression that stopped with room left before the stream end.
int32_t inflate_stopped(const z_stream& stream, int result) {
    // Passed to zip_error_map, the dictionary code would become ZIP_ERR_OTHER and the exhausted
    // input ZIP_ERR_ROOM.
    if (result == Z_NEED_DICT || (result == Z_BUF_ERROR && stream.avail_in == 0)) {
        return ZIP_ERR_DATA;  // a dictionary, or a stream cut short
    }
    return zip_error_map(result);
}

}  // namespace

int32_t zip_error_map(int zlib_result) {
    if (zlib_result == Z_OK) return ZIP_OK;
    // zlib's codes from -2 down to -5 have the same values as the ZipResult errors, so they pass
    // unchanged; Z_BUF_ERROR thus reads as ZIP_ERR_ROOM.
    if (zlib_result <= Z_STREAM_ERROR && zlib_result >= Z_BUF_ERROR) return zlib_result;
    return ZIP_ERR_OTHER;
}

void* zip_alloc(void* /*opaque*/, unsigned items, unsigned size) {
    // Multiplied in 64 bits: 65,536 items of 65,536 bytes would wrap to 0 in 32 bits and pass the
    // limit test. The null answer makes zlib report a memory error.
    const uint64_t bytes = static_cast<uint64_t>(items) * size;
    if (bytes >= HEAP_LIMIT) return Z_NULL;
    return heap_alloc(static_cast<size_t>(bytes));
}

void zip_free(void* /*opaque*/, void* address) {
    heap_free(address);
}

int32_t zip_compress_buffer(uint8_t* out, uint32_t* length, const uint8_t* in, uint32_t in_length) {
    if (out == nullptr || length == nullptr || in == nullptr) return ZIP_ERR_ARGUMENT;
    z_stream stream = new_stream();
    const int started = deflate_start(stream);
    if (started != Z_OK) return zip_error_map(started);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = in_length;
    stream.next_out = out;
    stream.avail_out = *length;
    // All input and the whole room are given at once, so one call must finish the stream. Z_OK
    // then means that the output ran out. *length changes on success alone.
    const int result = deflate(&stream, Z_FINISH);
    if (result == Z_STREAM_END) {
        *length = static_cast<uint32_t>(stream.total_out);
        return zip_error_map(deflateEnd(&stream));
    }
    return deflate_end(stream, result == Z_OK ? ZIP_ERR_ROOM : zip_error_map(result));
}

int32_t zip_uncompress_buffer(uint8_t* out, uint32_t* length, const uint8_t* in,
                              uint32_t in_length) {
    if (out == nullptr || length == nullptr || in == nullptr) return ZIP_ERR_ARGUMENT;
    z_stream stream = new_stream();
    const int started = inflateInit(&stream);
    if (started != Z_OK) return zip_error_map(started);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = in_length;
    stream.next_out = out;
    stream.avail_out = *length;
    const int result = inflate(&stream, Z_FINISH);
    if (result == Z_STREAM_END) {
        *length = static_cast<uint32_t>(stream.total_out);
        return zip_error_map(inflateEnd(&stream));
    }
    // Full output with input left over means too little room. If the input is used up as well, the
    // stream counts as cut short and inflate_stopped answers ZIP_ERR_DATA.
    if (result == Z_BUF_ERROR && stream.avail_out == 0 && stream.avail_in > 0) {
        return inflate_end(stream, ZIP_ERR_ROOM);
    }
    return inflate_end(stream, inflate_stopped(stream, result));
}

uint8_t* zip_next_row_piece(ZipRowPieces* pieces, uint32_t* room) {
    if (pieces == nullptr || pieces->base == nullptr || pieces->piece_size == 0 ||
        pieces->index >= pieces->count) {
        return nullptr;
    }
    // With a stride of 100 and a piece size of 64, piece 2 starts at byte 200, and the 36 bytes
    // between pieces are not written.
    uint8_t* piece = pieces->base + static_cast<size_t>(pieces->stride) * pieces->index;
    ++pieces->index;
    if (room != nullptr) *room = pieces->piece_size;
    return piece;
}

int32_t zip_uncompress_rows(const uint8_t* in, uint32_t in_length, ZipRowPieces* pieces,
                            uint32_t* length) {
    if (in == nullptr || length == nullptr) return ZIP_ERR_ARGUMENT;
    uint32_t room = 0;
    // Taken before zlib starts, so a description without a free piece can be answered with nothing
    // to release.
    uint8_t* piece = zip_next_row_piece(pieces, &room);
    if (piece == nullptr) return ZIP_ERR_ROOM;
    z_stream stream = new_stream();
    const int started = inflateInit(&stream);
    if (started != Z_OK) return zip_error_map(started);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = in_length;
    stream.next_out = piece;
    stream.avail_out = room;
    for (;;) {
        const int result = inflate(&stream, Z_FINISH);
        if (result == Z_STREAM_END) {
            *length = static_cast<uint32_t>(stream.total_out);
            return zip_error_map(inflateEnd(&stream));
        }
        // Room left over means that inflate stopped for another reason than a full piece, so a
        // further piece would not help. A stream of 100 bytes in pieces of 40 fills 40, 40 and 20
        // and moves the index on by three.
        if (stream.avail_out != 0) return inflate_end(stream, inflate_stopped(stream, result));
        piece = zip_next_row_piece(pieces, &room);
        if (piece == nullptr) return inflate_end(stream, ZIP_ERR_ROOM);
        stream.next_out = piece;
        stream.avail_out = room;
    }
}

int32_t zip_deflate_to_file(const uint8_t* in, FlsHandle handle, uint32_t* length,
                            uint32_t in_length) {
    if (in == nullptr || length == nullptr) return ZIP_ERR_ARGUMENT;
    const FlsDevice device = fls_handle_device(handle);
    if (device != FLS_DEVICE_FLASH && device != FLS_DEVICE_CARD && device != FLS_DEVICE_HOST) {
        return ZIP_ERR_ROOM;
    }
    const int32_t position = fls_tell(handle);
    if (position < 0) return ZIP_ERR_ROOM;
    z_stream stream = new_stream();
    const int started = deflate_start(stream);
    if (started != Z_OK) return zip_error_map(started);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = in_length;
    uint8_t piece[ZIP_PIECE];
    uint32_t room = zip_first_piece_room(position);
    for (;;) {
        stream.next_out = piece;
        stream.avail_out = room;
        const int result = deflate(&stream, Z_FINISH);
        const auto produced = static_cast<int32_t>(room - stream.avail_out);
        // Written before the result is looked at, because the call that ends the stream also
        // delivers its last bytes. Pieces already written are not taken back when a later one
        // fails.
        if (produced > 0 && fls_write(handle, piece, produced) != produced) {
            return deflate_end(stream, ZIP_ERR_ROOM);
        }
        if (result == Z_STREAM_END) break;
        // Z_OK here means just that the piece was full and more output is to come.
        if (result != Z_OK) return deflate_end(stream, ZIP_ERR_DATA);
        room = ZIP_PIECE;
    }
    *length = static_cast<uint32_t>(stream.total_out);
    return zip_error_map(deflateEnd(&stream));
}

uint32_t zip_first_piece_room(int32_t position) {
    // Position 5,000 gives 3,192, which ends at 8,192; a position already on a multiple gives the
    // full 4,096. The position must not be negative, which zip_deflate_to_file checks first.
    return ZIP_PIECE - static_cast<uint32_t>(position) % ZIP_PIECE;
}

int32_t zip_inflate_from_file(uint32_t room, FlsHandle handle, int32_t* position, uint8_t* out) {
    if (out == nullptr || position == nullptr) return ZIP_ERR_ARGUMENT;
    z_stream stream = new_stream();
    const int started = inflateInit(&stream);
    if (started != Z_OK) return zip_error_map(started);
    stream.next_out = out;
    stream.avail_out = room;
    uint8_t piece[ZIP_PIECE];
    for (;;) {
        // Refills once zlib has used up the piece, since a read any earlier would overwrite input
        // it still needs.
        if (stream.avail_in == 0) {
            const int32_t got = fls_read(handle, *position, piece, static_cast<int32_t>(ZIP_PIECE));
            if (got <= 0) return inflate_end(stream, ZIP_ERR_DATA);  // the file ended first
            // Counts whole reads, not the bytes the stream used: a 100-byte stream at the start of
            // a 5,000-byte file leaves *position at 4,096. A negative position stays as it is, so
            // each read goes on from the file's own position.
            if (*position >= 0) *position += got;
            stream.next_in = piece;
            stream.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) return zip_error_map(inflateEnd(&stream));
        // When out is full before the stream ends, inflate can make no progress and its
        // Z_BUF_ERROR becomes ZIP_ERR_ROOM.
        if (result != Z_OK) return inflate_end(stream, zip_error_map(result));
    }
}

uint8_t* zip_scratch_piece(uint8_t* scratch, uint32_t* room) {
    if (room != nullptr) *room = ZIP_PIECE;
    return scratch;
}

int32_t zip_deflate_size(const uint8_t* in, uint32_t in_length, uint8_t* scratch,
                         uint32_t* length) {
    if (in == nullptr || length == nullptr) return ZIP_ERR_ARGUMENT;
    if (scratch == nullptr) return ZIP_ERR_ROOM;
    z_stream stream = new_stream();
    const int started = deflate_start(stream);
    if (started != Z_OK) return zip_error_map(started);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = in_length;
    for (;;) {
        uint32_t room = 0;
        stream.next_out = zip_scratch_piece(scratch, &room);
        stream.avail_out = room;
        const int result = deflate(&stream, Z_FINISH);
        // The next round overwrites the scratch buffer, while total_out keeps the sum over all
        // rounds.
        if (stream.avail_out == 0 && result != Z_STREAM_END) continue;  // only the count grows
        if (result == Z_STREAM_END) break;
        return deflate_end(stream, result == Z_OK ? ZIP_ERR_ROOM : zip_error_map(result));
    }
    *length = static_cast<uint32_t>(stream.total_out);
    return zip_error_map(deflateEnd(&stream));
}

uint32_t zip_deflate_size_level(uint32_t in_length, const uint8_t* in, int level) {
    // level has no other effect on the result. A 0 cannot be mistaken for a length, since even
    // empty input compresses to a zlib header and trailer.
    if (level > 9) return 0;
    uint8_t scratch[ZIP_PIECE];
    uint32_t length = 0;
    if (zip_deflate_size(in, in_length, scratch, &length) != ZIP_OK) return 0;
    return length;
}
