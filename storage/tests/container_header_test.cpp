// The container header of stored files: its byte image, the checks and the reading and writing
// operations; and the sector-image count of the start-up.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "flash_folder_fixture.h"
#include "storage/files/container_header.h"
#include "storage/files/flash_image.h"

namespace {

using ContainerFiles = FlashFolderTest;

std::vector<uint8_t> complement(std::vector<uint8_t> bytes) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
    return bytes;
}

// The header of a 1,000-byte picture file as programs see it: the layout's fixed bytes, the
// size 0x000003E8 and the check bytes of that size and type.
const std::vector<uint8_t> PICTURE_1000 = {
    'X',  'F',  'E',  'R',  'B',  'L',  'O',  'K',   // magic
    0x7D, 0x00, 0x10, 0x00, 0x10, 0x00, 0x29, 0x01,  // type, fixed bytes, check A
    0x00, 0x00, 0x03, 0xE8,                          // size
    0xA0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // check B, 0xFF
    0xC7, 0x86, 0xFF, 0xFF,                          // checks C and D, no item count
};

FlsHandle open_new(const FlsWidePath& path) {
    EXPECT_EQ(fls_create(path.c_str(), nullptr, 1), FLS_OK);
    return fls_open(path.c_str(), FLS_OPEN_READ_WRITE);
}

TEST_F(ContainerFiles, PictureHeaderByteImage) {
    ContainerHeader header{};
    memfile_pict_container_header(1000, header);
    EXPECT_EQ(header.bytes[16], 0x00);
    EXPECT_EQ(header.bytes[19], 0xE8);
    const FlsWidePath file("\\\\fls0\\p.jq3");
    const FlsHandle handle = open_new(file);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(memfile_container_header_write(handle, &header), 0);
    EXPECT_EQ(fls_close(handle), FLS_OK);
    const std::vector<uint8_t> disk = bytes("p.jq3");
    EXPECT_EQ(disk, complement(PICTURE_1000));
    EXPECT_EQ(disk[16], 0xFF);
    EXPECT_EQ(disk[17], 0xFF);
    EXPECT_EQ(disk[18], 0xFC);
    EXPECT_EQ(disk[19], 0x17);

    // The same size and type give the same check bytes in every builder.
    ContainerHeader again{};
    fls_header_template(again);
    again.bytes[CONTAINER_TYPE] = CONTAINER_TYPE_PICTURE;
    fls_header_set_size(1000, again);
    fls_header_seal(again);
    EXPECT_EQ(std::vector<uint8_t>(again.bytes, again.bytes + 32), PICTURE_1000);
    EXPECT_EQ(fls_header_verify(again), 0);
    EXPECT_EQ(fls_header_size_ok(again, 1000), 1);
    EXPECT_EQ(fls_header_size_ok(again, 1001), 0);
}

TEST_F(ContainerFiles, TemplateBytes) {
    ContainerHeader header{};
    fls_header_template(header);
    const std::vector<uint8_t> expected = {
        'X',  'F',  'E',  'R',  'B',  'L',  'O',  'K',  0x00, 0x00, 0xFF,
        0xFF, 0x10, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    EXPECT_EQ(std::vector<uint8_t>(header.bytes, header.bytes + 32), expected);
}

TEST_F(ContainerFiles, CheckingAnOpenFile) {
    put("plain.txt", std::string(100, 'a'));
    FlsHandle handle = fls_open(path("\\\\fls0\\plain.txt").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(fls_header_check(handle, 100), 0);  // no magic: no container
    EXPECT_EQ(fls_close(handle), FLS_OK);
    EXPECT_EQ(fls_header_check(-3, 100), FLS_ERR_BAD_HANDLE);

    struct Case {
        size_t offset;  // a byte changed in the stored header
        int32_t expected;
    };
    const Case cases[] = {
        {99, 0},                     // nothing of the header
        {19, FLS_ERR_HEADER_SIZE},   // the size
        {14, FLS_ERR_HEADER_CHECK},  // check byte A
        {20, 0},                     // B, C and D are not looked at
        {28, 0},
        {29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<uint8_t> file = complement(PICTURE_1000);
        file.resize(1000, 0x55);
        file[c.offset] ^= 0x01;
        put("h.jq3", std::string(file.begin(), file.end()));
        handle = fls_open(path("\\\\fls0\\h.jq3").c_str(), FLS_OPEN_READ);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(fls_header_check(handle, 1000), c.expected);
        char first = 0;
        EXPECT_EQ(fls_read(handle, -1, &first, 1), 1);  // left at offset 0
        EXPECT_EQ(static_cast<uint8_t>(first), static_cast<uint8_t>(~'X'));
        EXPECT_EQ(fls_close(handle), FLS_OK);
    }
}

TEST_F(ContainerFiles, AFileShorterThanAHeaderWithTheMagicStatesAnotherSize) {
    // The magic (and whatever of the header follows it) but fewer than 32 bytes: no header can
    // state the file's size, so the check answers -44; without the magic the file is plain.
    const struct {
        size_t length;
        bool magic;
        int32_t expected;
    } cases[] = {
        {8, true, FLS_ERR_HEADER_SIZE},
        {20, true, FLS_ERR_HEADER_SIZE},
        {31, true, FLS_ERR_HEADER_SIZE},
        {31, false, 0},
        {7, true, 0},  // not even the whole magic
        {0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> file = complement(PICTURE_1000);
        if (!c.magic) file[0] = 'X';
        file.resize(c.length);
        put("short.jq3", std::string(file.begin(), file.end()));
        const FlsHandle handle = fls_open(path("\\\\fls0\\short.jq3").c_str(), FLS_OPEN_READ);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(fls_header_check(handle, static_cast<int32_t>(c.length)), c.expected);
        EXPECT_EQ(fls_close(handle), FLS_OK);
    }
}

TEST_F(ContainerFiles, ReadingHeaders) {
    ContainerHeader header{};
    put("short.jq3", std::string(20, 'x'));
    FlsHandle handle = fls_open(path("\\\\fls0\\short.jq3").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(memfile_container_header_read(handle, &header, 1), 1);
    EXPECT_EQ(memfile_container_header_read(handle, nullptr, 1), -1);
    EXPECT_EQ(fls_close(handle), FLS_OK);

    // A memory-file header is no picture header.
    std::vector<uint8_t> memory = PICTURE_1000;
    memory[CONTAINER_TYPE] = CONTAINER_TYPE_MEMORY_B;
    memory = complement(memory);
    put("m.jm3", std::string(memory.begin(), memory.end()));
    handle = fls_open(path("\\\\fls0\\m.jm3").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(memfile_container_header_read(handle, &header, 1), -2);
    EXPECT_EQ(memfile_container_header_read(handle, &header, 0), 0);  // check C differs: read
    EXPECT_EQ(header.bytes[CONTAINER_TYPE], CONTAINER_TYPE_MEMORY_B);
    EXPECT_EQ(fls_header_verify(header), CONTAINER_BAD_C);
    EXPECT_EQ(fls_close(handle), FLS_OK);

    put("t.jq3", std::string(40, 'x'));
    handle = fls_open(path("\\\\fls0\\t.jq3").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(memfile_container_header_read(handle, &header, 0), -2);  // no magic
    EXPECT_EQ(fls_close(handle), FLS_OK);

    EXPECT_EQ(memfile_container_header_write(handle, nullptr), -1);
    EXPECT_EQ(memfile_container_header_write(0x02000003, &header), FLS_ERR_NO_SPACE);
}

TEST_F(ContainerFiles, StartUpWithoutAnImageCountsNothing) {
    fls_image_set_descriptor(-1);
    EXPECT_EQ(fls_image_count_records(), FLS_ERR_OTHER);
    EXPECT_EQ(fls_image_record_count(), 0);
    EXPECT_EQ(fls_image_record_read(4095), -2);
    EXPECT_EQ(fls_image_block_select(3), -2);
}

// The walk over an image file built from the layout: used records, a block link, free records.
TEST_F(ContainerFiles, ImageCountFollowsTheBlockLink) {
    const uint32_t second = 0x290000;
    std::string image(second + 0x10000, '\xFF');
    auto put_word = [&](uint32_t at, uint32_t word) {
        for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(word >> (24 - 8 * i));
    };
    for (uint32_t n = 0; n < 2047; ++n) put_word(FLASH_IMAGE_FIRST_BLOCK + n * 32, n);
    put_word(FLASH_IMAGE_FIRST_BLOCK + FLASH_IMAGE_NEXT_LINK, second);
    for (uint32_t n = 0; n < 5; ++n) put_word(second + n * 32, 5000 + n);
    put("image.bin", image);
    const FlsHandle handle = fls_open(path("\\\\fls0\\image.bin").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    fls_image_set_descriptor(handle);
    EXPECT_EQ(fls_image_count_records(), FLS_OK);
    EXPECT_EQ(fls_image_record_count(), 2047 + 5);
    EXPECT_EQ(fls_image_record_read(2048), FLS_OK);
    EXPECT_EQ(fls_image_record()[3], static_cast<uint8_t>(5001 & 0xFF));
    EXPECT_EQ(fls_image_block_select(2), FLS_OK);  // through the link at 0xFFE4

    // Without a next block the count ends with the first block.
    fls_image_set_descriptor(-1);
    EXPECT_EQ(fls_close(handle), FLS_OK);
    put_word(FLASH_IMAGE_FIRST_BLOCK + FLASH_IMAGE_NEXT_LINK, FLASH_IMAGE_NO_LINK);
    put("image.bin", image);
    const FlsHandle again = fls_open(path("\\\\fls0\\image.bin").c_str(), FLS_OPEN_READ);
    ASSERT_GE(again, 0);
    fls_image_set_descriptor(again);
    EXPECT_EQ(fls_image_count_records(), FLS_OK);
    EXPECT_EQ(fls_image_record_count(), 2047);
    EXPECT_EQ(fls_image_block_select(2), -2);
    fls_image_set_descriptor(-1);
    EXPECT_EQ(fls_close(again), FLS_OK);
}

}  // namespace
