// Picture files (see picture_file.h). The byte order is converted here, at the file boundary:
// each record is read into a byte image and decoded field by field, and encoded the same way.
#include "storage/files/picture_file.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/heap.h"
#include "storage/files/be_bytes.h"
#include "storage/files/capture_path.h"
#include "storage/files/fls_file.h"
#include "storage/files/zip.h"
#include "storage/memfile/item_byte_order.h"

namespace {

// Four characters without a closing 0, so it is copied by length and must not be used as a C
// string.
constexpr char VERSION[4] = {'0', '1', '0', '0'};
constexpr char MODEL[] = "Km304";
constexpr uint32_t VWINDOW_NUMBERS_SIZE = 132;
constexpr uint32_t NUMBERS3_SIZE = 36;
constexpr uint32_t IMAGE_RECORD_SIZE = sizeof(PictureImageRecord);
constexpr uint32_t LENGTH_WORD = 4;
// The data size stands 4 bytes into the first image record, behind its version.
// memfile_pict_finish patches this word once the final size is known.
constexpr uint32_t RECORD_DATA_SIZE_OFFSET = PICTURE_SECTIONS_START + 4;  // 188

// A section number serves twice: as the bit in the header's flags that marks the section present,
// and as the index of its length in the header's sizes.
constexpr int SECTION_IMAGE = 0;
constexpr int SECTION_LAYERS = 1;
constexpr int SECTION_PLOT = 2;
constexpr int SECTION_VWINDOW = 3;
constexpr int SECTION_VWINDOW2 = 4;
constexpr int SECTION_LIST = 7;
constexpr int SECTION_LISTS = 8;
constexpr int SECTION_NUMBERS3 = 9;
constexpr int SECTION_SETTINGS = 10;

// Positive, unlike the failures, so that a caller can tell a section the file does not have from a
// damaged file.
constexpr int32_t READ_ABSENT = 1;
constexpr int32_t READ_BROKEN = -2;
constexpr int32_t NO_BUFFER = -1;
constexpr int32_t WRITE_SHORT = FLS_ERR_NO_SPACE;  // -4
// The write codes reuse numbers of the read codes: -2 is a broken section when reading and a wrong
// magic when writing, -3 an image that does not unpack or a failed compression. A code has a
// meaning only together with the function that answered it.
constexpr int32_t WRITE_NO_HEADER = -2;
constexpr int32_t WRITE_COMPRESSION = -3;
constexpr int32_t WRITE_NO_MEMORY = -6;
constexpr int32_t IMAGE_UNREADABLE = -3;

// The offset of the section being written.
uint32_t write_offset = PICTURE_SECTIONS_START;

// ---- Byte images ---------------------------------------------------------------------------

void swap_numbers(BcdNumber* numbers, size_t count) {
    // The same swap serves both directions: the readers apply it after loading numbers,
    // write_numbers before storing them.
    for (size_t i = 0; i < count; ++i) memfile_number_swap(numbers[i]);
}

// Reads count bytes at a file offset; true only when all of them arrive.
bool read_whole(FlsHandle handle, uint64_t offset, void* out, uint32_t count) {
    // Both values are narrowed to int32_t below. An offset past INT32_MAX would turn negative,
    // which fls_read takes as "where the last operation left it", and so would read from the wrong
    // place.
    if (offset > INT32_MAX || count > INT32_MAX) return false;
    const auto wanted = static_cast<int32_t>(count);
    return fls_read(handle, static_cast<int32_t>(offset), out, wanted) == wanted;
}

// Writes at the current file position, unlike read_whole, which names its offset. The order of the
// writer calls therefore decides the layout of the file. A handle of another device is refused
// before anything is written.
bool write_whole(FlsHandle handle, const void* bytes, uint32_t count) {
    const FlsDevice device = fls_handle_device(handle);
    if (device != FLS_DEVICE_FLASH && device != FLS_DEVICE_HOST) return false;
    return fls_write(handle, bytes, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

// The fixed fields take 24 bytes and the section lengths follow as 4-byte words, so the length of
// section 2 is at byte 32. The bytes must hold a whole header; the magic is copied here, not
// judged.
void decode_header(const uint8_t* b, PictureHeader& h) {
    std::memcpy(h.magic, b, 2);
    std::memcpy(h.version, b + 2, 4);
    std::memcpy(h.model, b + 6, 10);
    h.total = be_get32(b + 16);
    h.zero = be_get16(b + 20);
    h.flags = be_get16(b + 22);
    for (int i = 0; i < PICTURE_SECTION_COUNT; ++i) h.sizes[i] = be_get32(b + 24 + 4 * i);
}

// The mirror of decode_header: an offset changed in one must change in the other, or files written
// here no longer read back.
void encode_header(const PictureHeader& h, uint8_t* b) {
    std::memcpy(b, h.magic, 2);
    std::memcpy(b + 2, h.version, 4);
    std::memcpy(b + 6, h.model, 10);
    be_put32(b + 16, h.total);
    be_put16(b + 20, h.zero);
    be_put16(b + 22, h.flags);
    for (int i = 0; i < PICTURE_SECTION_COUNT; ++i) be_put32(b + 24 + 4 * i, h.sizes[i]);
}

void decode_record(const uint8_t* b, PictureImageRecord& r) {
    std::memcpy(r.version, b, 4);
    r.data_size = be_get32(b + 4);
    r.count = be_get16(b + 8);
    r.width = be_get16(b + 10);
    r.height = be_get16(b + 12);
    r.format = be_get16(b + 14);
    // This word is put together low byte first, unlike the big-endian fields before it, so that
    // byte 16 of the record is the low byte of compressed. Bytes 1 and 3 at positions 16 and 17
    // give 0x0301, and the test "& 0xFF" sees the 1.
    r.compressed = static_cast<uint32_t>(b[16]) | static_cast<uint32_t>(b[17]) << 8 |
                   static_cast<uint32_t>(b[18]) << 16 | static_cast<uint32_t>(b[19]) << 24;
}

void encode_record(const PictureImageRecord& r, uint8_t* b) {
    std::memcpy(b, r.version, 4);
    be_put32(b + 4, r.data_size);
    be_put16(b + 8, r.count);
    be_put16(b + 10, r.width);
    be_put16(b + 12, r.height);
    be_put16(b + 14, r.format);
    // Low byte first again, to match decode_record; be_put32 would move the compression mark from
    // byte 16 to byte 19.
    for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<uint8_t>(r.compressed >> (8 * i));
}

// ---- Reading sections ----------------------------------------------------------------------

// The header and the offset of a present section: 0, READ_ABSENT or READ_BROKEN.
int32_t locate(FlsHandle handle, int n, PictureHeader& header, uint64_t& offset) {
    const int32_t read = memfile_pict_header_read(&header, handle);
    if (read != 0) return READ_BROKEN;
    // The flags have 16 bits, so a higher number is absent without a look at them. With flags
    // 0x0005 sections 0 and 2 are present; for section 1 the test 0x0005 & 0x0002 gives 0 and the
    // answer is READ_ABSENT.
    if (n >= 16 || (header.flags & (1u << n)) == 0) return READ_ABSENT;
    offset = memfile_pict_section_offset(n, header);
    return 0;
}

// Reads the fixed part of a present section into bytes: 0, READ_ABSENT, READ_BROKEN, or short
// (for the sections whose short read means absent).
int32_t read_section(FlsHandle handle, int n, void* bytes, uint32_t count, int32_t short_read) {
    PictureHeader header{};
    uint64_t offset = 0;
    const int32_t found = locate(handle, n, header, offset);
    if (found != 0) return found;
    // The offset is set only when locate answers 0, which is why its other answers return before
    // this read.
    return read_whole(handle, offset, bytes, count) ? 0 : short_read;
}

int32_t read_image_head(FlsHandle handle, int n, PictureImageRecord* record) {
    if (record == nullptr) return NO_BUFFER;
    uint8_t bytes[IMAGE_RECORD_SIZE];
    // The bytes go into a local image first, so the caller's record keeps its contents when the
    // section is absent or cut short.
    const int32_t read = read_section(handle, n, bytes, IMAGE_RECORD_SIZE, READ_BROKEN);
    if (read != 0) return read;
    decode_record(bytes, *record);
    return 0;
}

// Image index (1-based) of an image section into buffer.
int32_t read_image(FlsHandle handle, int n, int32_t index, uint8_t* buffer, uint32_t room) {
    if (buffer == nullptr) return NO_BUFFER;
    PictureHeader header{};
    uint64_t offset = 0;
    const int32_t found = locate(handle, n, header, offset);
    if (found != 0) return found;
    uint8_t bytes[IMAGE_RECORD_SIZE];
    if (!read_whole(handle, offset, bytes, IMAGE_RECORD_SIZE)) return READ_BROKEN;
    PictureImageRecord record{};
    decode_record(bytes, record);
    // For section 0 the count in the record is not consulted, and its one caller asks for image 1.
    // For the layers and the plot a count of 0 makes even image 1 absent.
    if (n != SECTION_IMAGE && index > record.count) return READ_ABSENT;
    // Images count from 1; a 0 or a negative index would make index - 1 below a huge unsigned
    // number.
    if (index < 1) return READ_ABSENT;
    // This must come before the size is computed: the fields are 16 bits wide, and unchecked
    // values near 65,535 would overflow the 32-bit byte count at two bytes a pixel.
    if (record.width > PICTURE_MAX_WIDTH || record.height > PICTURE_MAX_HEIGHT) {
        return READ_BROKEN;  // more than the screen holds
    }
    const uint32_t size = memfile_pict_image_size(record);
    // Tested before any image byte is read, so a record that claims more than the caller's buffer
    // holds leaves the buffer untouched.
    if (size > room) return READ_BROKEN;
    uint64_t at = offset + IMAGE_RECORD_SIZE;
    // Byte 16 says compressed; byte 17 is the fade level of a background picture.
    if ((record.compressed & 0xFF) != 1) {
        // Uncompressed images of a section have equal size, so the place follows by
        // multiplication: with 100 by 50 pixels in RGB565 an image takes 10,000 bytes, and image 3
        // starts 20,000 bytes behind the record.
        at += static_cast<uint64_t>(size) * static_cast<uint64_t>(index - 1);
        return read_whole(handle, at, buffer, size) ? 0 : READ_BROKEN;
    }
    uint8_t length_word[LENGTH_WORD];
    // Compressed images differ in length, and each is preceded by a big-endian word with its own.
    // The loop hops from word to word without unpacking: a length of 500 moves on by 504. The
    // position is 64 bits wide, so a wrong length cannot wrap it, and read_whole refuses what lies
    // past INT32_MAX.
    for (int32_t skip = 1; skip < index; ++skip) {
        if (!read_whole(handle, at, length_word, LENGTH_WORD)) return READ_BROKEN;
        at += be_get32(length_word) + uint64_t{LENGTH_WORD};
    }
    // The position handed to the unpacker is an int32_t, so the first byte behind the length word
    // must still fit one.
    if (at + LENGTH_WORD > INT32_MAX || !read_whole(handle, at, length_word, LENGTH_WORD)) {
        return READ_BROKEN;
    }
    auto position = static_cast<int32_t>(at + LENGTH_WORD);
    // The size worked out from the record is passed as the size of the unpacked image; the length
    // word just read is not passed on.
    return zip_inflate_from_file(size, handle, &position, buffer) == ZIP_OK ? 0 : IMAGE_UNREADABLE;
}

// A section of a version, a size and count numbers (the V-Window, section 9).
int32_t read_numbers_section(FlsHandle handle, int n, char* version, uint32_t& size,
                             BcdNumber* numbers, size_t count) {
    // Room for 11 numbers, the larger of the two counts in use (11 for the V-Windows, 3 for
    // section 9). A caller with a higher count needs a larger array here.
    uint8_t bytes[8 + 11 * sizeof(BcdNumber)];
    const auto length = static_cast<uint32_t>(8 + count * sizeof(BcdNumber));
    const int32_t read = read_section(handle, n, bytes, length, READ_BROKEN);
    if (read != 0) return read;
    std::memcpy(version, bytes, 4);
    size = be_get32(bytes + 4);
    // The numbers are copied in file order and swapped in place afterwards, so the caller's array
    // is touched only after a complete read.
    std::memcpy(numbers, bytes + 8, count * sizeof(BcdNumber));
    swap_numbers(numbers, count);
    return 0;
}

int32_t read_vwindow(FlsHandle handle, int n, PictureVWindowSection* section) {
    if (section == nullptr) return NO_BUFFER;
    return read_numbers_section(handle, n, section->version, section->size, section->numbers, 11);
}

// The head of section 8 and the file offset of entry index (1-based).
int32_t locate_entry(FlsHandle handle, int32_t index, uint64_t& entry_offset) {
    PictureHeader header{};
    uint64_t offset = 0;
    const int32_t found = locate(handle, SECTION_LISTS, header, offset);
    if (found != 0) return found;
    uint8_t bytes[sizeof(PictureListsHead)];
    if (!read_whole(handle, offset, bytes, sizeof bytes)) return READ_BROKEN;
    const uint16_t count = be_get16(bytes + 8);
    // The head has places for three entry sizes, so an index above 3 is refused even if the stored
    // count is higher.
    if (index < 1 || index > count || index > 3) return READ_ABSENT;
    entry_offset = offset + sizeof(PictureListsHead);
    // The entries stand one behind the other, and their sizes start at byte 12 of the head. With
    // sizes 100 and 60, entry 3 begins 160 bytes behind the head; for entry 1 the loop does not
    // run.
    for (int32_t i = 1; i < index; ++i) entry_offset += be_get32(bytes + 12 + 4 * (i - 1));
    return 0;
}

// ---- Writing -----------------------------------------------------------------------------------

int32_t write_bytes(FlsHandle handle, const void* bytes, uint32_t count) {
    return write_whole(handle, bytes, count) ? 0 : WRITE_SHORT;
}

int32_t write_numbers(FlsHandle handle, const BcdNumber* numbers, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // The swap is done on a copy, so the caller's numbers keep their order and can be used
        // after the write.
        BcdNumber stored = numbers[i];
        memfile_number_swap(stored);
        if (!write_whole(handle, stored.bytes, sizeof stored.bytes)) return WRITE_SHORT;
    }
    return 0;
}

// A section of a version, a size and count numbers.
int32_t write_numbers_section(FlsHandle handle, const char* version, uint32_t size,
                              const BcdNumber* numbers, uint32_t count) {
    uint8_t head[8];
    std::memcpy(head, version, 4);
    // The size is stored as given and not derived from count; the section init functions set it.
    be_put32(head + 4, size);
    const int32_t written = write_bytes(handle, head, sizeof head);
    return written != 0 ? written : write_numbers(handle, numbers, count);
}

}  // namespace

// ---- Layout ------------------------------------------------------------------------------------

uint32_t memfile_pict_image_size(const PictureImageRecord& record) {
    // Two bytes a pixel for RGB565, two pixels a byte for 4-bit codes, and eight pixels a byte for
    // any other format. An image of 384 by 216 takes 165,888, 41,472 or 10,368 bytes. The size is
    // that of the unpacked image, whether or not the file holds it compressed.
    const uint32_t pixels = static_cast<uint32_t>(record.width) * record.height;
    if (record.format == PICTURE_FORMAT_RGB565) return pixels * 2;
    if (record.format == PICTURE_FORMAT_CODES4) return pixels / 2;
    return pixels / 8;
}

// Sections have no stored offsets; each begins where the lengths before it add up to. With lengths
// 1,000, 0 and 300, section 3 starts at 184 + 1,300 = 1,484. The flags are not consulted, so an
// absent section must have length 0. The 64-bit sum cannot wrap on wrong lengths.
uint64_t memfile_pict_section_offset(int n, const PictureHeader& header) {
    uint64_t offset = PICTURE_SECTIONS_START;
    for (int i = 0; i < n && i < PICTURE_SECTION_COUNT; ++i) offset += header.sizes[i];
    return offset;
}

// ---- Readers
// -------------------------------------------------------------------------------------

int32_t memfile_pict_header_read(PictureHeader* header, FlsHandle handle) {
    if (header == nullptr) return NO_BUFFER;
    uint8_t bytes[PICTURE_HEADER_SIZE];
    // Read from its fixed place behind the container header, so the current file position does not
    // matter.
    if (!read_whole(handle, CONTAINER_HEADER_SIZE, bytes, sizeof bytes)) return READ_BROKEN;
    // The magic is the one field judged; version and model are passed on as found. The caller's
    // header is filled only after this test.
    if (bytes[0] != 'Z' || bytes[1] != 'R') return READ_BROKEN;
    decode_header(bytes, *header);
    return 0;
}

int32_t memfile_pict_image_head(FlsHandle handle, PictureImageRecord* record) {
    return read_image_head(handle, SECTION_IMAGE, record);
}

int32_t memfile_pict_layer_head(FlsHandle handle, PictureImageRecord* record) {
    return read_image_head(handle, SECTION_LAYERS, record);
}

int32_t memfile_pict_plot_head(FlsHandle handle, PictureImageRecord* record) {
    return read_image_head(handle, SECTION_PLOT, record);
}

int32_t memfile_pict_image_data(FlsHandle handle, uint8_t* buffer, uint32_t room) {
    return read_image(handle, SECTION_IMAGE, 1, buffer, room);
}

int32_t memfile_pict_layer_data(FlsHandle handle, int32_t index, uint8_t* buffer, uint32_t room) {
    return read_image(handle, SECTION_LAYERS, index, buffer, room);
}

int32_t memfile_pict_plot_data(FlsHandle handle, uint8_t* buffer, uint32_t room) {
    return read_image(handle, SECTION_PLOT, 1, buffer, room);
}

int32_t memfile_pict_vwin_read(FlsHandle handle, PictureVWindowSection* section) {
    return read_vwindow(handle, SECTION_VWINDOW, section);
}

int32_t memfile_pict_vwin2_read(FlsHandle handle, PictureVWindowSection* section) {
    return read_vwindow(handle, SECTION_VWINDOW2, section);
}

int32_t memfile_pict_list_head(PictureListHead* head, FlsHandle handle) {
    if (head == nullptr) return NO_BUFFER;
    uint8_t bytes[sizeof(PictureListHead)];
    const int32_t read = read_section(handle, SECTION_LIST, bytes, sizeof bytes, READ_BROKEN);
    if (read != 0) return read;
    std::memcpy(head->version, bytes, 4);
    head->size = be_get32(bytes + 4);
    head->zero = be_get16(bytes + 8);
    std::memcpy(head->name, bytes + 10, 8);
    head->count = be_get16(bytes + 18);
    return 0;
}

// Apart from a missing buffer, each failure is answered as READ_ABSENT, a broken section included.
// The head is read first for its count, then the section is located again for the offset of the
// numbers behind that head.
int32_t memfile_pict_list_numbers(FlsHandle handle, BcdNumber* numbers) {
    if (numbers == nullptr) return NO_BUFFER;
    PictureListHead head{};
    if (memfile_pict_list_head(&head, handle) != 0) return READ_ABSENT;
    PictureHeader header{};
    uint64_t offset = 0;
    if (locate(handle, SECTION_LIST, header, offset) != 0) return READ_ABSENT;
    // There is no parameter for the room in the buffer, so the stored count is capped: the caller
    // must provide PICTURE_LIST_NUMBERS elements, and numbers beyond them stay unread.
    const uint32_t count = std::min<uint32_t>(head.count, PICTURE_LIST_NUMBERS);
    if (count == 0) return 0;
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(BcdNumber));
    if (!read_whole(handle, offset + sizeof(PictureListHead), numbers, bytes)) return READ_ABSENT;
    swap_numbers(numbers, count);
    return 0;
}

int32_t memfile_pict_entry_head(FlsHandle handle, int32_t index, PictureEntryHead* head) {
    if (head == nullptr) return NO_BUFFER;
    uint64_t offset = 0;
    const int32_t found = locate_entry(handle, index, offset);
    if (found != 0) return found;
    uint8_t bytes[sizeof(PictureEntryHead)];
    if (!read_whole(handle, offset, bytes, sizeof bytes)) return READ_BROKEN;
    std::memcpy(head->name, bytes, 8);
    head->count = be_get16(bytes + 8);
    return 0;
}

int32_t memfile_pict_entry_numbers(FlsHandle handle, int32_t index, BcdNumber* numbers,
                                   uint32_t room) {
    if (numbers == nullptr) return NO_BUFFER;
    PictureEntryHead head{};
    const int32_t read = memfile_pict_entry_head(handle, index, &head);
    if (read != 0) return read;
    // The count comes from the file, so it is held against the caller's room before any number is
    // read.
    if (head.count > room) return READ_BROKEN;
    uint64_t offset = 0;
    // memfile_pict_entry_head does not hand out the offset, so the entry is located a second time.
    // It was found a moment ago, which is why a failure now means a broken file and not an absent
    // entry.
    if (locate_entry(handle, index, offset) != 0) return READ_BROKEN;
    const uint32_t bytes = head.count * static_cast<uint32_t>(sizeof(BcdNumber));
    if (!read_whole(handle, offset + sizeof(PictureEntryHead), numbers, bytes)) return READ_BROKEN;
    swap_numbers(numbers, head.count);
    return 0;
}

int32_t memfile_pict_section9_read(FlsHandle handle, PictureNumbersSection* section) {
    if (section == nullptr) return NO_BUFFER;
    return read_numbers_section(handle, SECTION_NUMBERS3, section->version, section->size,
                                section->numbers, 3);
}

int32_t memfile_pict_section10_read(PictureSettingsSection* section, FlsHandle handle) {
    if (section == nullptr) return NO_BUFFER;
    uint8_t bytes[sizeof(PictureSettingsSection)];
    // A file that ends before this section is complete counts as having none, while the other
    // sections answer READ_BROKEN for a short read.
    const int32_t read = read_section(handle, SECTION_SETTINGS, bytes, sizeof bytes, READ_ABSENT);
    if (read != 0) return read;
    std::memcpy(section->version, bytes, 4);
    section->size = be_get32(bytes + 4);
    std::memcpy(section->settings, bytes + 8, sizeof section->settings);
    return 0;
}

// ---- Writers
// ---------------------------------------------------------------------------------------

void memfile_pict_header_init(PictureHeader* header) {
    if (header == nullptr) return;
    std::memset(header, 0, sizeof *header);
    header->magic[0] = 'Z';
    header->magic[1] = 'R';
    std::memcpy(header->version, VERSION, 4);
    // The 5 characters go in without their closing 0; the remaining 5 bytes of the 10-byte field
    // are 0 from the memset.
    std::memcpy(header->model, MODEL, sizeof MODEL - 1);
    // Counts the header alone for now; memfile_pict_finish replaces it by the header and the
    // lengths of the sections together.
    header->total = PICTURE_HEADER_SIZE;
}

// Width, height, data size and the compression mark stay 0. The caller must fill in the dimensions
// before writing image data, because the number of bytes to write is computed from them.
void memfile_pict_section_init(PictureImageRecord* record, uint16_t images, uint16_t format) {
    if (record == nullptr) return;
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->version, VERSION, 4);
    record->count = images;
    record->format = format;
}

void memfile_pict_vwin_init(PictureVWindowSection* section) {
    if (section == nullptr) return;
    std::memset(section, 0, sizeof *section);
    std::memcpy(section->version, VERSION, 4);
    section->size = VWINDOW_NUMBERS_SIZE;
}

void memfile_pict_small_init(PictureNumbersSection* section) {
    if (section == nullptr) return;
    std::memset(section, 0, sizeof *section);
    std::memcpy(section->version, VERSION, 4);
    section->size = NUMBERS3_SIZE;
}

// Expects the file position to be right behind the container header, since it does not seek
// itself. It comes before the sections, because it also sets write_offset back to their start.
int32_t memfile_pict_header_write(const PictureHeader* header, FlsHandle handle) {
    if (header == nullptr) return NO_BUFFER;
    // Keeps a header that memfile_pict_header_init has not prepared out of the file, where the
    // reader would refuse it.
    if (header->magic[0] != 'Z' || header->magic[1] != 'R') return WRITE_NO_HEADER;
    uint8_t bytes[PICTURE_HEADER_SIZE];
    encode_header(*header, bytes);
    const int32_t written = write_bytes(handle, bytes, sizeof bytes);
    if (written == 0) write_offset = PICTURE_SECTIONS_START;
    return written;
}

int32_t memfile_pict_image_head_write(const PictureImageRecord* record, FlsHandle handle) {
    if (record == nullptr) return NO_BUFFER;
    uint8_t bytes[IMAGE_RECORD_SIZE];
    encode_record(*record, bytes);
    const int32_t written = write_bytes(handle, bytes, sizeof bytes);
    // write_offset follows the file position by hand and moves only after a complete write. The
    // compressed branch of memfile_pict_image_data_write relies on it to find its way back.
    if (written == 0) write_offset += IMAGE_RECORD_SIZE;
    return written;
}

// Expects the image record to be written already. An uncompressed image leaves data_size as the
// caller set it; a compressed one stores the new size in the record, which is why the record is
// not const. That size is in memory only until memfile_pict_finish puts it into the file.
int32_t memfile_pict_image_data_write(PictureImageRecord* record, FlsHandle handle,
                                      const uint8_t* image) {
    if (record == nullptr || image == nullptr) return NO_BUFFER;
    const uint32_t size = memfile_pict_image_size(*record);
    if ((record->compressed & 0xFF) != 1) {
        const int32_t written = write_bytes(handle, image, size);
        if (written == 0) write_offset += size;
        return written;
    }
    // The compressed length is known only after the compression, so four zero bytes hold its
    // place.
    const uint8_t placeholder[LENGTH_WORD] = {};
    if (write_bytes(handle, placeholder, LENGTH_WORD) != 0) return WRITE_SHORT;
    uint32_t length = 0;
    const int32_t compressed = zip_deflate_to_file(image, handle, &length, size);
    if (compressed == ZIP_ERR_MEMORY) return WRITE_NO_MEMORY;
    if (compressed != ZIP_OK) return WRITE_COMPRESSION;
    // The data size includes the length word: 500 compressed bytes give 504.
    record->data_size = length + LENGTH_WORD;
    uint8_t length_word[LENGTH_WORD];
    be_put32(length_word, length);
    // write_offset has not moved since before the placeholder and so still points at it. From 204,
    // the word goes to 204 and the 500 compressed bytes lie from 208 to 707.
    if (fls_seek(handle, static_cast<int32_t>(write_offset)) < 0 ||
        write_bytes(handle, length_word, LENGTH_WORD) != 0) {
        return WRITE_SHORT;
    }
    write_offset += length + LENGTH_WORD;
    // Without this seek the next section would overwrite the compressed bytes just behind the
    // length word. In the example the position becomes 708.
    return fls_seek(handle, static_cast<int32_t>(write_offset)) < 0 ? WRITE_SHORT : 0;
}

// Does not advance write_offset, so a compressed image has to be written before this section and
// not after it.
int32_t memfile_pict_vwin_write(FlsHandle handle, const PictureVWindowSection* section) {
    if (section == nullptr) return NO_BUFFER;
    return write_numbers_section(handle, section->version, section->size, section->numbers, 11);
}

int32_t memfile_pict_list_head_write(const PictureListHead* head, FlsHandle handle) {
    if (head == nullptr) return NO_BUFFER;
    uint8_t bytes[sizeof(PictureListHead)] = {};
    std::memcpy(bytes, head->version, 4);
    be_put32(bytes + 4, head->size);
    be_put16(bytes + 8, head->zero);
    std::memcpy(bytes + 10, head->name, 8);
    be_put16(bytes + 18, head->count);
    return write_bytes(handle, bytes, sizeof bytes);
}

int32_t memfile_pict_list_numbers_write(FlsHandle handle, const PictureListHead* head,
                                        const BcdNumber* numbers) {
    // A missing array is accepted for an empty list, for which no number is written.
    if (head == nullptr || (numbers == nullptr && head->count > 0)) return NO_BUFFER;
    return write_numbers(handle, numbers, head->count);
}

// entry_sizes must give the bytes of each entry with its own head included, because the reader
// steps from entry to entry by these values alone.
int32_t memfile_pict_entries_head_write(const PictureListsHead* head, FlsHandle handle) {
    if (head == nullptr) return NO_BUFFER;
    uint8_t bytes[sizeof(PictureListsHead)] = {};
    std::memcpy(bytes, head->version, 4);
    be_put32(bytes + 4, head->size);
    be_put16(bytes + 8, head->count);
    be_put16(bytes + 10, head->zero);
    for (int i = 0; i < 3; ++i) be_put32(bytes + 12 + 4 * i, head->entry_sizes[i]);
    return write_bytes(handle, bytes, sizeof bytes);
}

// Writes the 10 bytes of name and count and then the numbers without a gap, the order in which
// memfile_pict_entry_numbers looks for them. Several entries must be written in the order of their
// sizes in the lists head.
int32_t memfile_pict_entry_write(const BcdNumber* numbers, const PictureEntryHead* head,
                                 FlsHandle handle) {
    if (head == nullptr || (numbers == nullptr && head->count > 0)) return NO_BUFFER;
    uint8_t bytes[sizeof(PictureEntryHead)];
    std::memcpy(bytes, head->name, 8);
    be_put16(bytes + 8, head->count);
    const int32_t written = write_bytes(handle, bytes, sizeof bytes);
    return written != 0 ? written : write_numbers(handle, numbers, head->count);
}

int32_t memfile_pict_section9_write(FlsHandle handle, const PictureNumbersSection* section) {
    if (section == nullptr) return NO_BUFFER;
    return write_numbers_section(handle, section->version, section->size, section->numbers, 3);
}

int32_t memfile_pict_section10_write(FlsHandle handle, const PictureSettingsSection* section) {
    if (section == nullptr) return NO_BUFFER;
    uint8_t bytes[sizeof(PictureSettingsSection)];
    std::memcpy(bytes, section->version, 4);
    be_put32(bytes + 4, section->size);
    std::memcpy(bytes + 8, section->settings, sizeof section->settings);
    return write_bytes(handle, bytes, sizeof bytes);
}

// Goes back over a file whose sections are written and fills in the sizes that were unknown
// before: the container header, the picture header and the data size in the first image record. It
// needs a handle that can seek and write, and stops at the first failure.
int32_t memfile_pict_finish(ContainerHeader* container, PictureHeader* header, FlsHandle handle,
                            PictureImageRecord* record) {
    // Without an image record there is nothing to complete, and that counts as success.
    if (record == nullptr) return 0;
    if (container == nullptr || header == nullptr) return NO_BUFFER;
    // The length of section 0 alone is worked out here; those of the other sections must already
    // be in the header.
    header->sizes[SECTION_IMAGE] = record->data_size + IMAGE_RECORD_SIZE;
    uint64_t total = PICTURE_HEADER_SIZE;
    for (const uint32_t size : header->sizes) total += size;
    header->total = static_cast<uint32_t>(total);
    // The two totals differ: the picture header's leaves out the container header in front of it,
    // the container's includes it.
    fls_header_set_size(static_cast<uint32_t>(total + CONTAINER_HEADER_SIZE), *container);
    if (fls_seek(handle, 0) < 0) return WRITE_SHORT;
    const int32_t container_written = memfile_container_header_write(handle, container);
    if (container_written != 0) return container_written;
    if (fls_seek(handle, static_cast<int32_t>(CONTAINER_HEADER_SIZE)) < 0) return WRITE_SHORT;
    // Besides writing the header, this sets write_offset back to the start of the sections.
    const int32_t header_written = memfile_pict_header_write(header, handle);
    if (header_written != 0) return header_written;
    uint8_t data_size[LENGTH_WORD];
    // The image record went into the file before its image was compressed, so its data size is
    // corrected here. The other fields stay as first written.
    be_put32(data_size, record->data_size);
    if (fls_seek(handle, static_cast<int32_t>(RECORD_DATA_SIZE_OFFSET)) < 0 ||
        write_bytes(handle, data_size, LENGTH_WORD) != 0) {
        return WRITE_SHORT;
    }
    // Leaves the file position behind sections 0 and 1, where a plot section would begin, and not
    // at the end of the file. The cap keeps the cast from turning negative.
    const uint64_t behind = memfile_pict_section_offset(SECTION_PLOT, *header);
    return fls_seek(handle, static_cast<int32_t>(std::min<uint64_t>(behind, INT32_MAX))) < 0
               ? WRITE_SHORT
               : 0;
}

// ---- Screen ------------------------------------------------------------------------------------

int32_t memfile_pict_load_screen(int32_t n) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    capture_file_path(n, CAPTURE_KIND_CAPTURE, path, 1);
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return CALC_ERR_NO_FILE;
    ContainerHeader container{};
    PictureImageRecord record{};
    // The answer for each failure after the file has opened: a bad container header, a missing
    // image, no memory or image data that cannot be read. It becomes 0 only once the picture is
    // drawn.
    int32_t result = CALC_ERR_INVALID_TYPE;
    if (memfile_container_header_read(handle, &container, 1) == 0 &&
        memfile_pict_image_head(handle, &record) == 0) {
        // The buffer is as large as the screen memory, and the same number is passed as room, so a
        // picture that needs more is refused before it is read.
        auto* image = static_cast<uint8_t*>(heap_alloc(VRAM_BYTES));
        if (image != nullptr && memfile_pict_image_data(handle, image, VRAM_BYTES) == 0) {
            memfile_pict_blit(&record, image);
            result = 0;
        }
        heap_free(image);
    }
    fls_close(handle);
    return result;
}

void memfile_pict_blit(const PictureImageRecord* record, const uint8_t* image) {
    if (record == nullptr || image == nullptr) return;
    // A picture larger than the display is dropped without a report, and the status bar settings
    // keep their values.
    if (record->width > DISP_WIDTH || record->height > DISP_HEIGHT) return;
    BitmapRecord bitmap{};
    bitmap.width = record->width;
    bitmap.height = record->height;
    // 1-bit images are drawn as such (black on white), so that no more than the image is read.
    bitmap.pixel_type = record->format == PICTURE_FORMAT_CODES4   ? BITMAP_CODES4
                        : record->format == PICTURE_FORMAT_RGB565 ? BITMAP_RGB565
                                                                  : BITMAP_MONO;
    // The bitmap only points at the caller's pixels, so the buffer must stay allocated until the
    // drawing call has returned; memfile_pict_load_screen frees it after that.
    bitmap.data = image;
    bitmap.colour_pair = static_cast<uint16_t>(COLOR_WHITE << 8 | COLOR_BLACK);
    bitmap.transparent = COLOR_NONE;
    bitmap.effect = BITMAP_EFFECT_NONE;
    bitmap.combine = COMBINE_SET;
    disp_bitmap_draw(&bitmap, BITMAP_TO_VRAM);
    // The status bar switches the display mode to the picture's: 4-bit codes or full colour.
    if (record->format == PICTURE_FORMAT_CODES4) {
        // Assigned, not combined, so a full-colour bit left by an earlier picture is cleared.
        // status_full_colour_mode is not changed in this branch.
        status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    } else {
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
        status_full_colour_mode = 1;
    }
}
