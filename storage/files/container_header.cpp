// The container header of stored files (see container_header.h).
#include "storage/files/container_header.h"

#include <cstring>

#include "storage/files/fls_file.h"

namespace {

// Builds, seals, inverts and checks the header at the start of a stored file. In memory the header
// is plain; in the file each of its bytes is complemented, so reading inverts after the read and
// writing inverts last. A header is built from the template, then its type and size, and is sealed
// once these are final, because the check bytes are computed from them. Of the two readers,
// fls_header_check accepts a file without the magic, while memfile_container_header_read refuses
// it.
constexpr char MAGIC[8] = {'X', 'F', 'E', 'R', 'B', 'L', 'O', 'K'};

// The check bytes, each a function of the header's own fields so that a reader can recompute
// it: A, B and D of the lowest size byte, C of the two lowest size bytes and the type byte.
uint8_t check_a(const ContainerHeader& h) {
    // The sum wraps at 8 bits: a lowest size byte of 0xD0 gives 0x11.
    return static_cast<uint8_t>(h.bytes[CONTAINER_SIZE + 3] + 0x41);
}
uint8_t check_b(const ContainerHeader& h) {
    return static_cast<uint8_t>(h.bytes[CONTAINER_SIZE + 3] + 0xB8);
}
uint8_t check_c(const ContainerHeader& h) {
    // Size 0x1234 with type 0 gives 0x12 + 0x34 + 0x5F = 0xA5. The two upper size bytes have no
    // part in it.
    return static_cast<uint8_t>(h.bytes[CONTAINER_SIZE + 2] + h.bytes[CONTAINER_SIZE + 3] +
                                h.bytes[CONTAINER_TYPE] + 0x5F);
}
uint8_t check_d(const ContainerHeader& h) {
    return static_cast<uint8_t>(h.bytes[CONTAINER_SIZE + 3] ^ 0x6E);
}

}  // namespace

void fls_header_template(ContainerHeader& header) {
    // Bytes not set below stay 0xFF, the size among them until fls_header_set_size fills it.
    std::memset(header.bytes, 0xFF, sizeof header.bytes);
    std::memcpy(header.bytes, MAGIC, sizeof MAGIC);
    header.bytes[CONTAINER_TYPE] = 0x00;
    header.bytes[9] = 0x00;
    header.bytes[CONTAINER_FIXED_12] = 0x10;
    header.bytes[13] = 0x00;
    header.bytes[CONTAINER_CHECK_A] = 0x00;
    header.bytes[15] = 0x01;
    header.bytes[CONTAINER_CHECK_B] = 0x00;
}

// Also resets check bytes C and D and the item count, so call it before an item count is entered
// and before the header is sealed. The type byte is left alone.
void fls_header_set_size(uint32_t size, ContainerHeader& header) {
    std::memcpy(header.bytes, MAGIC, sizeof MAGIC);
    header.bytes[CONTAINER_SIZE] = static_cast<uint8_t>(size >> 24);
    header.bytes[CONTAINER_SIZE + 1] = static_cast<uint8_t>(size >> 16);
    header.bytes[CONTAINER_SIZE + 2] = static_cast<uint8_t>(size >> 8);
    header.bytes[CONTAINER_SIZE + 3] = static_cast<uint8_t>(size);
    header.bytes[10] = 0x10;
    header.bytes[11] = 0x00;
    std::memset(header.bytes + CONTAINER_KIND_MARK, 0xFF, 7);
    header.bytes[CONTAINER_CHECK_C] = 0x00;
    header.bytes[CONTAINER_CHECK_D] = 0x00;
    header.bytes[CONTAINER_ITEM_COUNT] = 0xFF;
    header.bytes[CONTAINER_ITEM_COUNT + 1] = 0xFF;
}

// Must follow the last change of the size or type, and needs the plain header, not the inverted
// one.
void fls_header_seal(ContainerHeader& header) {
    header.bytes[CONTAINER_CHECK_A] = check_a(header);
    header.bytes[CONTAINER_CHECK_B] = check_b(header);
    header.bytes[CONTAINER_CHECK_C] = check_c(header);
    header.bytes[CONTAINER_CHECK_D] = check_d(header);
}

void memfile_pict_container_header(uint32_t size, ContainerHeader& header) {
    fls_header_template(header);
    // Set after the template, which writes 0 here. The header is handed back unsealed;
    // memfile_container_header_write seals its own copy.
    header.bytes[CONTAINER_TYPE] = CONTAINER_TYPE_PICTURE;
    fls_header_set_size(size, header);
}

void fls_header_invert(ContainerHeader& header) {
    for (uint8_t& byte : header.bytes) byte = static_cast<uint8_t>(~byte);
}

int fls_header_has_magic(const ContainerHeader& header) {
    return std::memcmp(header.bytes, MAGIC, sizeof MAGIC) == 0 ? 1 : 0;
}

uint32_t fls_header_size(const ContainerHeader& header) {
    const uint8_t* s = header.bytes + CONTAINER_SIZE;
    // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an int,
    // would reach the sign bit.
    return static_cast<uint32_t>(s[0]) << 24 | static_cast<uint32_t>(s[1]) << 16 |
           static_cast<uint32_t>(s[2]) << 8 | s[3];
}

// Answers a mask, so several differing bytes show at once; 0 means that A, B and C agree. D is not
// compared.
int fls_header_verify(const ContainerHeader& header) {
    int bad = 0;
    if (header.bytes[CONTAINER_CHECK_A] != check_a(header)) bad |= CONTAINER_BAD_A;
    if (header.bytes[CONTAINER_CHECK_B] != check_b(header)) bad |= CONTAINER_BAD_B;
    if (header.bytes[CONTAINER_CHECK_C] != check_c(header)) bad |= CONTAINER_BAD_C;
    return bad;
}

// A header without the magic also gives 0, so test for the magic first where that matters.
int fls_header_check_byte(const ContainerHeader& header) {
    return fls_header_has_magic(header) != 0 && header.bytes[CONTAINER_CHECK_A] != check_a(header)
               ? 1
               : 0;
}

int fls_header_size_ok(const ContainerHeader& header, uint32_t size) {
    return fls_header_has_magic(header) != 0 && fls_header_size(header) == size ? 1 : 0;
}

int32_t fls_header_check(FlsHandle handle, int32_t size) {
    if (handle < 0) return FLS_ERR_BAD_HANDLE;
    // Zeroed so that a short read cannot look like a header: the bytes not read turn to 0xFF in
    // the inversion and do not match the magic.
    ContainerHeader header{};
    const int32_t got = fls_read(handle, 0, header.bytes, CONTAINER_HEADER_SIZE);
    if (got < 0) return got;
    const FlsDevice device = fls_handle_device(handle);
    if (device != FLS_DEVICE_FLASH && device != FLS_DEVICE_CARD && device != FLS_DEVICE_HOST) {
        return FLS_ERR_BAD_DEVICE;
    }
    // Done before the header is judged, so a refused header leaves the file at position 0 just as
    // an accepted one does.
    const int32_t moved = fls_seek(handle, 0);
    if (moved < 0) return moved;
    fls_header_invert(header);
    if (fls_header_has_magic(header) == 0) return 0;  // a file without a container header
    // The magic in a file too short for the whole header: no header there can state the size.
    if (got < static_cast<int32_t>(CONTAINER_HEADER_SIZE)) return FLS_ERR_HEADER_SIZE;
    if (fls_header_size(header) != static_cast<uint32_t>(size)) return FLS_ERR_HEADER_SIZE;
    if (fls_header_check_byte(header) != 0) return FLS_ERR_HEADER_CHECK;
    return 0;
}

int32_t memfile_container_header_read(FlsHandle handle, ContainerHeader* header, int picture) {
    if (header == nullptr) return -1;
    const int32_t got = fls_read(handle, 0, header->bytes, CONTAINER_HEADER_SIZE);
    // A failed read, with its negative answer, ends here too and gives 1, not the file layer's
    // code.
    if (got < static_cast<int32_t>(CONTAINER_HEADER_SIZE)) return 1;
    fls_header_invert(*header);
    (void)fls_header_verify(*header);  // check bytes that differ do not refuse the file
    if (fls_header_has_magic(*header) == 0) return -2;
    // Both values are the ones memfile_pict_container_header puts in through the template and the
    // type byte.
    if (picture != 0 && (header->bytes[CONTAINER_TYPE] != CONTAINER_TYPE_PICTURE ||
                         header->bytes[CONTAINER_FIXED_12] != 0x10)) {
        return -2;
    }
    return 0;
}

int32_t memfile_container_header_write(FlsHandle handle, const ContainerHeader* header) {
    if (header == nullptr) return -1;
    // Works on a copy, so the caller's header stays plain and unsealed. Sealing comes before
    // inverting because the check bytes are computed from the plain fields.
    ContainerHeader stored = *header;
    fls_header_seal(stored);
    fls_header_invert(stored);
    const FlsDevice device = fls_handle_device(handle);
    // Any other device, the card included, gets the same answer as an incomplete write, and
    // nothing is written.
    if (device != FLS_DEVICE_FLASH && device != FLS_DEVICE_HOST) return FLS_ERR_NO_SPACE;
    const int32_t written = fls_write(handle, stored.bytes, CONTAINER_HEADER_SIZE);
    return written == static_cast<int32_t>(CONTAINER_HEADER_SIZE) ? 0 : FLS_ERR_NO_SPACE;
}
