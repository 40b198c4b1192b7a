// The compression wrappers, checked against zlib's own one-call functions as the oracle: the
// stream parameters, buffers, pieces, files, measuring, and that nothing stays on the heap.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "base/heap.h"
#include "flash_folder_fixture.h"
#include "storage/files/zip.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Text-like data that compresses, with some noise so that it does not compress to nothing.
Bytes sample(size_t size, uint32_t seed = 7) {
    // A fixed seed gives the same bytes on every run. Each byte costs one draw for the choice and
    // a second draw only when it is a noise byte, so about a quarter is noise and the rest is the
    // letters a to g in a cycle of seven.
    std::mt19937 random(seed);
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = (random() % 4 == 0) ? static_cast<uint8_t>(random())
                                      : static_cast<uint8_t>('a' + i % 7);
    }
    return data;
}

// Random bytes barely compress, so the stream comes out about as long as the input. The tests use
// this to get streams longer than one piece or one scratch buffer.
Bytes noise(size_t size) {
    std::mt19937 random(99);
    Bytes data(size);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    return data;
}

// zlib's own decompression of a whole stream.
Bytes oracle_inflate(const Bytes& stream, size_t size) {
    // The length is the room on entry and the decoded size on return. Shrinking the buffer to it
    // makes a comparison with the input check the size too. A failure is noted with EXPECT because
    // ASSERT cannot return from a function that has a result.
    Bytes out(size);
    uLongf length = size;
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), stream.size()), Z_OK);
    out.resize(length);
    return out;
}

// Compresses through the wrapper under test, so other tests can compare their stream lengths with
// this one. The length goes in as the room and comes back as the stream size; a failed call leaves
// it alone, and the result then keeps the full buffer size.
Bytes compressed(const Bytes& data) {
    Bytes out(compressBound(data.size()) * 2);  // the small window stores noise in small blocks
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(
        zip_compress_buffer(out.data(), &length, data.data(), static_cast<uint32_t>(data.size())),
        ZIP_OK);
    out.resize(length);
    return out;
}

// Starts each test with a reset heap and ends it by counting the blocks still allocated. A test
// must therefore free whatever it took from the heap itself before it returns.
class ZipTest : public FlashFolderTest {
  protected:
    void SetUp() override {
        FlashFolderTest::SetUp();
        heap_reset();
    }
    void TearDown() override {
        // The count has to be read before the reset, which would hide a leftover block.
        EXPECT_EQ(heap_block_count(), 0u) << "zlib memory left on the heap";
        heap_reset();
        FlashFolderTest::TearDown();
    }
};

TEST_F(ZipTest, BufferToBufferWithTheFixedParameters) {
    const Bytes data = sample(10000);
    const Bytes stream = compressed(data);
    // A zlib header of a 2 KiB window (window bits 11) and the default level.
    ASSERT_GE(stream.size(), 2u);
    // The low digit 8 is the deflate method and the high digit 3 is the window bits less 8, so 3 +
    // 8 = 11 and the window is 2048 bytes.
    EXPECT_EQ(stream[0], 0x38);
    // 0x8D has 2 in its top two bits (the default level) and no dictionary flag; its low five bits
    // make 0x388D = 14477 = 31 * 467, the multiple of 31 that a zlib header must be.
    EXPECT_EQ(stream[1], 0x8D);
    EXPECT_EQ(oracle_inflate(stream, data.size()), data);

    // One byte too little room.
    Bytes out(stream.size() - 1);
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(zip_compress_buffer(out.data(), &length, data.data(), 10000), ZIP_ERR_ROOM);
    EXPECT_EQ(length, stream.size() - 1);  // unchanged on failure
    // Exactly the stream's size is enough, so together with the failure above this pins the limit
    // to the byte. The length is set again because it is both input and output.
    out.resize(stream.size());
    length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(zip_compress_buffer(out.data(), &length, data.data(), 10000), ZIP_OK);
    EXPECT_EQ(length, stream.size());

    Bytes back(data.size());
    length = static_cast<uint32_t>(back.size());
    EXPECT_EQ(zip_uncompress_buffer(back.data(), &length, stream.data(),
                                    static_cast<uint32_t>(stream.size())),
              ZIP_OK);
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(back, data);

    // The length still holds 10000 from the last call, so these calls are refused for the null
    // pointer and not for lack of room.
    EXPECT_EQ(zip_compress_buffer(nullptr, &length, data.data(), 1), ZIP_ERR_ARGUMENT);
    EXPECT_EQ(zip_compress_buffer(out.data(), nullptr, data.data(), 1), ZIP_ERR_ARGUMENT);
    EXPECT_EQ(zip_uncompress_buffer(out.data(), &length, nullptr, 1), ZIP_ERR_ARGUMENT);
}

// A stream that ends early, a broken header and a missing dictionary all give ZIP_ERR_DATA, while
// a good stream with too small a target gives ZIP_ERR_ROOM. The cut takes only the last checksum
// byte, so all the data can be decoded and the stream must still be refused.
TEST_F(ZipTest, BadAndShortStreams) {
    const Bytes data = sample(5000);
    const Bytes stream = compressed(data);
    Bytes back(data.size());
    uint32_t length = static_cast<uint32_t>(back.size());
    // Cut short by one byte.
    EXPECT_EQ(zip_uncompress_buffer(back.data(), &length, stream.data(),
                                    static_cast<uint32_t>(stream.size() - 1)),
              ZIP_ERR_DATA);
    // Damaged.
    Bytes damaged = stream;
    // 0x8D becomes 0xCD, and 0x38CD = 14541 leaves 2 when divided by 31. The compressed data
    // itself is untouched.
    damaged[1] ^= 0x40;  // the header check fails
    length = static_cast<uint32_t>(back.size());
    EXPECT_EQ(zip_uncompress_buffer(back.data(), &length, damaged.data(),
                                    static_cast<uint32_t>(damaged.size())),
              ZIP_ERR_DATA);
    // Too little room for the whole stream.
    length = static_cast<uint32_t>(back.size() - 1);
    EXPECT_EQ(zip_uncompress_buffer(back.data(), &length, stream.data(),
                                    static_cast<uint32_t>(stream.size())),
              ZIP_ERR_ROOM);
    // A stream that needs a dictionary.
    Bytes with_dictionary(64);
    // Zeroed allocator fields make zlib use its own default allocator for this hand-made stream.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 6), Z_OK);
    // The dictionary has to be set after deflateInit and before the first deflate call, because it
    // is announced in the header. A decoder without the dictionary stops there with Z_NEED_DICT,
    // which the wrapper must turn into a data error.
    ASSERT_EQ(deflateSetDictionary(&z, reinterpret_cast<const Bytef*>("abc"), 3), Z_OK);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = 10;
    z.next_out = with_dictionary.data();
    z.avail_out = 64;
    // Ten input bytes fit the 64-byte buffer, so one call with Z_FINISH completes the stream.
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    with_dictionary.resize(z.total_out);
    deflateEnd(&z);
    length = static_cast<uint32_t>(back.size());
    EXPECT_EQ(zip_uncompress_buffer(back.data(), &length, with_dictionary.data(),
                                    static_cast<uint32_t>(with_dictionary.size())),
              ZIP_ERR_DATA);
}

// Four zlib errors keep their own numbers, -2 to -5. The other non-zero codes tried become -1,
// including the positive Z_STREAM_END and Z_NEED_DICT, which would otherwise not look like errors.
TEST_F(ZipTest, ErrorMap) {
    EXPECT_EQ(zip_error_map(Z_OK), 0);
    EXPECT_EQ(zip_error_map(Z_STREAM_ERROR), -2);
    EXPECT_EQ(zip_error_map(Z_DATA_ERROR), -3);
    EXPECT_EQ(zip_error_map(Z_MEM_ERROR), -4);
    EXPECT_EQ(zip_error_map(Z_BUF_ERROR), -5);
    EXPECT_EQ(zip_error_map(Z_STREAM_END), -1);
    EXPECT_EQ(zip_error_map(Z_NEED_DICT), -1);
    EXPECT_EQ(zip_error_map(Z_ERRNO), -1);
    EXPECT_EQ(zip_error_map(Z_VERSION_ERROR), -1);
}

TEST_F(ZipTest, OutOfHeapMemory) {
    // Leaves at most 4096 bytes, less than deflate needs for its state even with the small window.
    // The 2000-byte output is ample for 1000 bytes, so memory is the only thing that can run out.
    void* hog = heap_alloc(HEAP_LIMIT - 4096);
    ASSERT_NE(hog, nullptr);
    const Bytes data = sample(1000);
    Bytes out(2000);
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(zip_compress_buffer(out.data(), &length, data.data(), 1000), ZIP_ERR_MEMORY);
    // Freed here because TearDown expects no blocks; it would also report anything a half-finished
    // deflate setup had kept.
    heap_free(hog);
}

TEST_F(ZipTest, RowsFillConsecutivePieces) {
    // 3940 bytes: five full rows of 768 and 100 bytes of a sixth.
    const Bytes data = sample(768 * 5 + 100);
    const Bytes stream = compressed(data);
    Bytes screen(768 * 8, 0xEE);
    // The values are the start, the piece length, the stride from one piece to the next, the index
    // of the first piece and the number of pieces. With stride and length equal, the output is
    // contiguous.
    ZipRowPieces pieces{screen.data(), 768, 768, 0, 8};
    uint32_t length = 0;
    EXPECT_EQ(
        zip_uncompress_rows(stream.data(), static_cast<uint32_t>(stream.size()), &pieces, &length),
        ZIP_OK);
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(pieces.index, 6u);  // one past the last row touched
    EXPECT_TRUE(std::equal(data.begin(), data.end(), screen.begin()));
    // The first byte after the data, inside the sixth row, keeps its filler.
    EXPECT_EQ(screen[data.size()], 0xEE);

    // Pieces apart from each other: a stride larger than the piece.
    Bytes spaced(1000 * 6, 0xEE);
    ZipRowPieces apart{spaced.data(), 768, 1000, 0, 6};
    ASSERT_EQ(
        zip_uncompress_rows(stream.data(), static_cast<uint32_t>(stream.size()), &apart, &length),
        ZIP_OK);
    for (size_t row = 0; row < 5; ++row) {
        EXPECT_TRUE(std::equal(data.begin() + static_cast<long>(row * 768),
                               data.begin() + static_cast<long>(row * 768 + 768),
                               spaced.begin() + static_cast<long>(row * 1000)));
        // The first byte of the gap after each full row must stay as it was.
        EXPECT_EQ(spaced[row * 1000 + 768], 0xEE);
    }
    // More data than pieces: refused, nothing written past the last piece.
    Bytes small(768 * 3 + 1, 0xEE);
    // Three pieces hold 2304 of the 3940 bytes; the extra byte at the end of the buffer is a
    // guard.
    ZipRowPieces few{small.data(), 768, 768, 0, 3};
    EXPECT_EQ(
        zip_uncompress_rows(stream.data(), static_cast<uint32_t>(stream.size()), &few, &length),
        ZIP_ERR_ROOM);
    EXPECT_EQ(small.back(), 0xEE);
    // A null start, and below it a piece length of 0, count as no room at all and not as a bad
    // argument.
    ZipRowPieces none{nullptr, 768, 768, 0, 3};
    EXPECT_EQ(
        zip_uncompress_rows(stream.data(), static_cast<uint32_t>(stream.size()), &none, &length),
        ZIP_ERR_ROOM);
    ZipRowPieces empty{small.data(), 0, 768, 0, 3};
    EXPECT_EQ(
        zip_uncompress_rows(stream.data(), static_cast<uint32_t>(stream.size()), &empty, &length),
        ZIP_ERR_ROOM);
}

// The first piece runs from the file position to the next multiple of 4096: at 184 it is 4096 -
// 184 = 3912. On a boundary it is a whole 4096 and never 0, which would leave deflate no room to
// write.
TEST_F(ZipTest, PiecesIntoAFileEndOnBoundaries) {
    EXPECT_EQ(zip_first_piece_room(184), 3912u);
    EXPECT_EQ(zip_first_piece_room(0), 4096u);
    EXPECT_EQ(zip_first_piece_room(4096), 4096u);
    EXPECT_EQ(zip_first_piece_room(4095), 1u);
}

TEST_F(ZipTest, FileRoundTrip) {
    const Bytes data = noise(20000);  // more than a few pieces after compression
    ASSERT_EQ(fls_create(path("\\\\fls0\\z.bin").c_str(), nullptr, 1), FLS_OK);
    FlsHandle handle = fls_open(path("\\\\fls0\\z.bin").c_str(), FLS_OPEN_READ_WRITE);
    ASSERT_GE(handle, 0);
    // A head of 184 bytes makes the stream start off a boundary, so the first piece is a short
    // one.
    const Bytes head(184, 0x11);
    ASSERT_EQ(fls_write(handle, head.data(), 184), 184);
    uint32_t length = 0;
    ASSERT_EQ(zip_deflate_to_file(data.data(), handle, &length, 20000), ZIP_OK);
    EXPECT_EQ(fls_size(handle), static_cast<int32_t>(184 + length));
    // Measuring at level 6 gives the length written to the file. Level 10 is outside zlib's range
    // of 0 to 9 and yields 0.
    EXPECT_EQ(length, zip_deflate_size_level(20000, data.data(), 6));
    EXPECT_EQ(zip_deflate_size_level(20000, data.data(), 10), 0u);
    EXPECT_EQ(fls_close(handle), FLS_OK);

    const Bytes file = bytes("z.bin");
    EXPECT_EQ(oracle_inflate(Bytes(file.begin() + 184, file.end()), 20000), data);

    handle = fls_open(path("\\\\fls0\\z.bin").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    Bytes back(20000);
    // The position is where the stream starts on entry and is moved on by the bytes read, so it
    // must be set again before each new read.
    int32_t position = 184;
    EXPECT_EQ(zip_inflate_from_file(20000, handle, &position, back.data()), ZIP_OK);
    EXPECT_EQ(back, data);
    EXPECT_EQ(position, static_cast<int32_t>(file.size()));  // every byte read counts
    // Too little room, and a stream that the file cuts short.
    position = 184;
    EXPECT_EQ(zip_inflate_from_file(19999, handle, &position, back.data()), ZIP_ERR_ROOM);
    EXPECT_EQ(fls_close(handle), FLS_OK);
    // Dropping ten bytes removes the four-byte checksum and the end of the compressed data.
    put("cut.bin", std::string(file.begin() + 184, file.end() - 10));
    handle = fls_open(path("\\\\fls0\\cut.bin").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    position = 0;
    EXPECT_EQ(zip_inflate_from_file(20000, handle, &position, back.data()), ZIP_ERR_DATA);
    EXPECT_EQ(zip_inflate_from_file(20000, handle, &position, nullptr), ZIP_ERR_ARGUMENT);
    EXPECT_EQ(fls_close(handle), FLS_OK);

    // These numbers did not come from fls_open. The input is only ten bytes, so the room error
    // here stands for a write that failed.
    EXPECT_EQ(zip_deflate_to_file(data.data(), 0x05000001, &length, 10), ZIP_ERR_ROOM);
    EXPECT_EQ(zip_deflate_to_file(data.data(), 0x01000000 | 0xFFFF, &length, 10), ZIP_ERR_ROOM);
    // The handle is already closed, yet the answer is the argument error: the null pointer is
    // refused before the handle matters.
    EXPECT_EQ(zip_deflate_to_file(nullptr, handle, &length, 10), ZIP_ERR_ARGUMENT);
}

TEST_F(ZipTest, Measuring) {
    const Bytes data = sample(30000);
    uint8_t scratch[ZIP_PIECE];
    uint32_t length = 0;
    ASSERT_EQ(zip_deflate_size(data.data(), 30000, scratch, &length), ZIP_OK);
    EXPECT_EQ(length, compressed(data).size());
    // A missing scratch buffer counts as no room, while missing data is a bad argument.
    EXPECT_EQ(zip_deflate_size(data.data(), 30000, nullptr, &length), ZIP_ERR_ROOM);
    EXPECT_EQ(zip_deflate_size(nullptr, 30000, scratch, &length), ZIP_ERR_ARGUMENT);
    // The scratch buffer has to be filled more than once here, so the result is right only if the
    // lengths of all rounds are added up.
    const Bytes big = noise(50000);  // compresses to more than one scratch buffer
    ASSERT_EQ(zip_deflate_size(big.data(), 50000, scratch, &length), ZIP_OK);
    EXPECT_EQ(length, compressed(big).size());
    EXPECT_GT(length, ZIP_PIECE);
}

}  // namespace
