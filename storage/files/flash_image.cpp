// The count of used records in the sector image (see flash_image.h).
#include "storage/files/flash_image.h"

#include <cstring>

#include "storage/files/fls_file.h"

namespace {

// Counts the used records of the sector image by walking them in order through one shared record
// buffer. Each block or record read overwrites that buffer, so its content must be used before the
// next read. The count follows the link from the first block to a second and stops at the first
// free record. The descriptor has to be set first; without one every read fails.
constexpr int32_t BAD_ARGUMENT = -2;
constexpr uint32_t BLOCK_BYTES = 0x10000;

FlsHandle image = -1;
uint8_t record[FLASH_IMAGE_RECORD_BYTES];
int32_t record_number = -1;
uint16_t record_count = 0;

uint32_t word_at(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Reads count bytes at an image offset; false on a failed positioning or a short read.
bool read_image(uint32_t offset, uint8_t* out, int32_t count) {
    // A link word can hold any 32-bit value. Past INT32_MAX the position would turn negative,
    // which fls_read takes as reading on from the current position.
    if (offset > INT32_MAX - static_cast<uint32_t>(count)) return false;
    return fls_read(image, static_cast<int32_t>(offset), out, count) == count;
}

bool read_word(uint32_t offset, uint32_t* word) {
    uint8_t bytes[4];
    if (!read_image(offset, bytes, 4)) return false;
    *word = word_at(bytes);
    return true;
}

}  // namespace

// Any n below 2 selects the first block. The trailer replaces whatever record was in the buffer.
int32_t fls_image_block_select(int32_t n) {
    if (n > 2) return BAD_ARGUMENT;
    uint32_t block = FLASH_IMAGE_FIRST_BLOCK;
    if (n == 2) {
        if (!read_word(FLASH_IMAGE_FIRST_BLOCK + FLASH_IMAGE_FURTHER_LINK, &block)) {
            return FLS_ERR_OTHER;
        }
        if (block == FLASH_IMAGE_NO_LINK &&
            !read_word(FLASH_IMAGE_FIRST_BLOCK + FLASH_IMAGE_NEXT_LINK, &block)) {
            return FLS_ERR_OTHER;
        }
        if (block == FLASH_IMAGE_NO_LINK) return BAD_ARGUMENT;
    }
    if (!read_image(block + FLASH_IMAGE_TRAILER, record, FLASH_IMAGE_RECORD_BYTES)) {
        return FLS_ERR_OTHER;
    }
    return FLS_OK;
}

int32_t fls_image_record_read(int32_t n) {
    if (n < 0 || n > FLASH_IMAGE_MAX_RECORDS) return BAD_ARGUMENT;
    uint32_t block = FLASH_IMAGE_FIRST_BLOCK;
    int32_t steps = 0;
    for (int32_t rest = n; rest >= FLASH_IMAGE_RECORDS_PER_BLOCK;
         rest -= FLASH_IMAGE_RECORDS_PER_BLOCK) {
        // One link at most is followed: record 4094 passes the range check but would need a second
        // step, so it ends here.
        if (++steps > 1) return FLS_ERR_NONE_FOUND;
        if (!read_word(block + FLASH_IMAGE_NEXT_LINK, &block)) return FLS_ERR_OTHER;
        if (block == FLASH_IMAGE_NO_LINK) return BAD_ARGUMENT;
    }
    // Record 2050 is the fourth of the second block, at offset 3 * 32 = 96. The last record, 2046,
    // starts at 0xFFC0, just below the trailer.
    const uint32_t offset =
        static_cast<uint32_t>(n % FLASH_IMAGE_RECORDS_PER_BLOCK) * FLASH_IMAGE_RECORD_BYTES;
    if (offset >= BLOCK_BYTES || !read_image(block + offset, record, FLASH_IMAGE_RECORD_BYTES)) {
        return FLS_ERR_OTHER;
    }
    record_number = n;
    return FLS_OK;
}

int32_t fls_image_count_records() {
    // Cleared first, so a failure on the way leaves 0 and not an older count.
    record_count = 0;
    int32_t n = 0;
    for (; n < FLASH_IMAGE_MAX_RECORDS; ++n) {
        if (n == FLASH_IMAGE_RECORDS_PER_BLOCK) {
            // At n = 2047 this gives 2046 / 2047 + 1 = 1, the block just finished, whose trailer
            // holds the next link in its second word.
            const int32_t selected =
                fls_image_block_select((n - 1) / FLASH_IMAGE_RECORDS_PER_BLOCK + 1);
            if (selected != FLS_OK) return selected;
            if (word_at(record + 4) == FLASH_IMAGE_NO_LINK) break;  // no next block
        }
        const int32_t read = fls_image_record_read(n);
        if (read != FLS_OK) return read;
        if (word_at(record) == FLASH_IMAGE_NO_LINK) break;  // the first free record
    }
    record_count = static_cast<uint16_t>(n);
    return FLS_OK;
}

uint16_t fls_image_record_count() {
    return record_count;
}

const uint8_t* fls_image_record() {
    return record;
}

// Clears the buffer and the count, so nothing read from an earlier image remains. The earlier
// handle is not closed here.
void fls_image_set_descriptor(FlsHandle handle) {
    image = handle;
    record_number = -1;
    record_count = 0;
    std::memset(record, 0, sizeof record);
}
