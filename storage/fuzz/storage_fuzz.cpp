// The storage readers driven by one input each (see storage_fuzz.h). Besides raw bytes, an
// input may stand for edits of a well-formed file built here (a picture with every kind of
// section, a sealed container header, a zlib stream), so that short runs reach the deep paths
// of the readers too: when the first byte is even, the rest is read as (position, value) pairs
// written over the template.
#include "storage/fuzz/storage_fuzz.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "base/host.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/files/container_header.h"
#include "storage/files/csv_field.h"
#include "storage/files/csv_transfer.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/picture_file.h"
#include "storage/files/zip.h"
#include "storage/fuzz/byte_image.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/mainmem_image.h"
#include "storage/memfile/memfile_format.h"
#include "storage/memfile/memfile_read.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_check.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_layout.h"
#include "storage/sheet/sheet_store.h"

namespace {

using namespace byte_image;

// The device path of the file that open_input writes as "input.bin" in the host's storage root.
// The two spellings must go on naming the same file, since readers that take a path are given this
// one.
const FlsWidePath INPUT_PATH("\\\\fls0\\input.bin");

// ---- Inputs ------------------------------------------------------------------------------------

// The bytes a reader gets: the input itself when its first byte is odd (or it is empty),
// else the template with the input's (position high, position low, value) edits.
Bytes shaped(const uint8_t* data, size_t size, const Bytes& file) {
    // A raw input keeps its first byte as part of the file. An empty template, which is what the
    // builders return when they fail, also ends here, so the remainders below never divide by
    // zero.
    if (size == 0 || (data[0] & 1) != 0 || file.empty()) return Bytes(data, data + size);
    Bytes out = file;
    for (size_t i = 1; i + 2 < size; i += 3) {
        // Positions wrap round the template, so no edit is lost: in a template of 64 bytes the
        // pair 01 05 is 261, which lands on byte 5. A later edit of the same position wins.
        const size_t position = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % out.size();
        out[position] = data[i + 2];
    }
    // After the first byte and the whole triples exactly one byte is left over here, as in a size
    // of 5 (1 + 3 + 1). Its remainder is less than the file's size, so at least one byte stays.
    // Two left-over bytes are ignored.
    if (size % 3 == 2) out.resize(out.size() - data[size - 1] % out.size());  // cut short
    return out;
}

// Writes bytes as the file "\\fls0\input.bin" and opens it for reading.
FlsHandle open_input(const Bytes& bytes) {
    const std::filesystem::path file = host_storage_root() / "input.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened for reading. Truncating removes the tail of a longer earlier input.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return fls_open(INPUT_PATH.c_str(), FLS_OPEN_READ);
}

// The 256 bytes beyond the data's size leave room for a stream that comes out longer than its
// input. length goes in as the room and comes back as the bytes used. A failure gives an empty
// result.
Bytes compressed(const Bytes& data) {
    Bytes out(data.size() + 256);
    auto length = static_cast<uint32_t>(out.size());
    if (zip_compress_buffer(out.data(), &length, data.data(), static_cast<uint32_t>(data.size())) !=
        ZIP_OK) {
        return {};
    }
    out.resize(length);
    return out;
}

// A picture file with sections 0, 1, 2, 3, 7, 8, 9 and 10.
Bytes picture_template() {
    // 16 by 8 points of two bytes each make 256 bytes; the width and height given in section 0's
    // record below must agree with this.
    Bytes image(16 * 8 * 2);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 5);
    const Bytes stream = compressed(image);
    Bytes sections[11];
    // The data size counts the four-byte stream length that follows the record as well as the
    // stream, hence the 4 added here.
    picture_record(sections[0], static_cast<uint32_t>(4 + stream.size()), 1, 16, 8, 16, true);
    be32(sections[0], static_cast<uint32_t>(stream.size()));
    sections[0].insert(sections[0].end(), stream.begin(), stream.end());
    // The data size given to the record is the number of bytes appended after it: 64 here and 8 in
    // section 2.
    picture_record(sections[1], 64, 2, 8, 8, 3, false);
    sections[1].resize(sections[1].size() + 64, 0x12);
    picture_record(sections[2], 8, 1, 8, 8, 1, false);
    sections[2].resize(sections[2].size() + 8, 0x81);
    text(sections[3], "0100", 4);
    be32(sections[3], 132);
    // This resize gives the length of the whole section: 8 bytes already written and the 132
    // announced. Sections 9 (8 + 36) and 10 (8 + 8) are filled the same way, while sections 7 and
    // 8 grow from their present size.
    sections[3].resize(140, 0x10);
    text(sections[7], "0100", 4);
    // The size covers the numbers alone, two of 12 bytes, and not the name and count in front of
    // them.
    be32(sections[7], 24);
    be16(sections[7], 0);
    text(sections[7], "PGTime\0\0", 8);
    be16(sections[7], 2);
    sections[7].resize(sections[7].size() + 24, 0x10);
    text(sections[8], "0100", 4);
    // The size is the sum of the two entries whose lengths follow: 34 is a name of 8, a count of 2
    // and two numbers of 12 bytes; 22 is the same with one number. A changed entry needs its own
    // length and this sum changed.
    be32(sections[8], 56);
    be16(sections[8], 2);
    be16(sections[8], 0);
    be32(sections[8], 34);
    be32(sections[8], 22);
    be32(sections[8], 0);
    text(sections[8], "PGXList\0", 8);
    be16(sections[8], 2);
    sections[8].resize(sections[8].size() + 24, 0x10);
    text(sections[8], "PGColor\0", 8);
    be16(sections[8], 1);
    sections[8].resize(sections[8].size() + 12, 0x10);
    text(sections[9], "0100", 4);
    be32(sections[9], 36);
    sections[9].resize(44, 0x10);
    text(sections[10], "0100", 4);
    be32(sections[10], 8);
    sections[10].resize(16, 3);

    // The total takes in the picture header and the sections but not the container header, which
    // is added only for the size in the container. Sections 4, 5 and 6 stay empty and add nothing.
    uint32_t total = PICTURE_HEADER_SIZE;
    for (const Bytes& s : sections) total += static_cast<uint32_t>(s.size());
    Bytes file = stored_container(CONTAINER_TYPE_PICTURE, total + CONTAINER_HEADER_SIZE);
    text(file, "ZR0100Km304\0\0\0\0\0", 16);
    be32(file, total);
    be16(file, 0);
    be16(file, 0x078F);
    // The table has a place for each possible section, but the array holds only numbers 0 to 10,
    // so the places after those get size 0 without reading past it.
    for (int n = 0; n < PICTURE_SECTION_COUNT; ++n) {
        be32(file, n < 11 ? static_cast<uint32_t>(sections[n].size()) : 0);
    }
    for (const Bytes& s : sections) file.insert(file.end(), s.begin(), s.end());
    return file;
}

// ---- A CSV target
// --------------------------------------------------------------------------------

// A target of a few cells that takes whatever is stored.
BcdNumber cells[3][4];
// Rows and columns are counted from 1, so column 3, row 4 is cells[2][3], the last cell. The
// lengths reported by the first function must match the dimensions of cells.
const CsvTargetAccess FUZZ_TARGET{
    [](CsvTarget& target) -> int32_t {
        for (int column = 0; column < 3; ++column) target.lengths[column] = 4;
        return 0;
    },
    [](const CsvTarget&, int32_t row, int32_t column, CplxPair& value) -> int32_t {
        value = CplxPair{cells[column - 1][row - 1], {}};
        return 0;
    },
    [](const CsvTarget&, int32_t row, int32_t column, const BcdNumber& value) -> int32_t {
        cells[column - 1][row - 1] = value;
        return 0;
    },
};

std::filesystem::path fuzz_folder;

// Runs at exit. The error code overload is used because a filesystem exception leaving an exit
// handler would end the process through std::terminate.
void remove_fuzz_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzz_folder, ignored);
}

}  // namespace

// Must be called before the other entries, whose files and templates lie under the host's storage
// root. Calls after the first return at once.
void fuzz_storage_host_attach() {
    static std::unique_ptr<HeadlessHost> host;
    if (host) return;
    // The process number keeps fuzzing processes that run side by side from overwriting each
    // other's input file.
    fuzz_folder =
        std::filesystem::temp_directory_path() / ("qel_storage_fuzz_" + std::to_string(::getpid()));
    host = std::make_unique<HeadlessHost>(fuzz_folder);
    host->attach();
    // Registered after host and fuzz_folder exist, so the handler runs before either of them is
    // destroyed and can still use the path.
    std::atexit(remove_fuzz_folder);
}

void fuzz_container_header(const uint8_t* data, size_t size) {
    static const Bytes TEMPLATE = [] {
        // The header states a file size of 64, which is the size of the file built below, so the
        // unedited template agrees with itself.
        const Bytes header = stored_container(CONTAINER_TYPE_MEMORY_B, 64);
        Bytes file(64, 0xEE);
        std::copy(header.begin(), header.end(), file.begin());
        return file;
    }();
    const Bytes bytes = shaped(data, size, TEMPLATE);
    const FlsHandle handle = open_input(bytes);
    if (handle < 0) return;
    // Starts zeroed, so the final verification works on defined bytes even if neither read fills
    // the header.
    ContainerHeader header{};
    (void)fls_header_check(handle, static_cast<int32_t>(bytes.size()));
    (void)memfile_container_header_read(handle, &header, 0);
    (void)memfile_container_header_read(handle, &header, 1);
    (void)fls_header_verify(header);
    fls_close(handle);
}

void fuzz_csv_settings(uint8_t choice) {
    static const CsvSettings SETTINGS[] = {{CSV_SEPARATE_COMMA, ',', '.'},
                                           {CSV_SEPARATE_SEMICOLON, ';', '.'},
                                           {CSV_SEPARATE_SEMICOLON, ';', ','},
                                           {0xF0, '\t', '.'}};
    // The choice uses the low two bits of the byte, while fuzz_csv takes the first column from the
    // bits above them. A byte of 13 gives settings 1 and first column 3. The settings are global
    // and stay until they are reset.
    csv_settings = SETTINGS[choice % 4];
}

void fuzz_csv(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // The first byte chooses the settings and the first column; the rest is the file.
    fuzz_csv_settings(data[0]);
    // Opened only to write the file and see that it can be opened. It is closed again because
    // measuring and importing open it by its path.
    const FlsHandle probe = open_input(Bytes(data + 1, data + size));
    if (probe < 0) return;
    fls_close(probe);
    CsvMeasure measured{};
    (void)csv_measure(INPUT_PATH.c_str(), &measured);
    CsvTarget target{};
    target.kind = CSV_TARGET_MATRIX;
    target.access = &FUZZ_TARGET;
    target.first_column = static_cast<uint8_t>(data[0] >> 2);
    (void)csv_import(INPUT_PATH.c_str(), target);
    // Whatever was imported formats into a field that parses again.
    char field[CSV_TEXT_BUFFER];
    // The cells are not cleared between inputs, so this also formats values left by earlier ones.
    // Only a positive result is parsed back, and the parsed value is not compared with the cell.
    for (auto& column : cells) {
        for (const BcdNumber& cell : column) {
            if (csv_format_value(cell, field, nullptr) > 0) {
                BcdNumber back{};
                (void)csv_parse_value(field, back);
            }
        }
    }
    // Puts the global settings back, so that the next use of the CSV code does not depend on this
    // input.
    csv_settings_reset();
}

std::vector<uint8_t> fuzz_picture_input(const uint8_t* data, size_t size) {
    // Built on the first call only. The edits go into a copy, so one input leaves no trace in the
    // template of the next.
    static const Bytes TEMPLATE = picture_template();
    return shaped(data, size, TEMPLATE);
}

void fuzz_picture(const uint8_t* data, size_t size) {
    const FlsHandle handle = open_input(fuzz_picture_input(data, size));
    if (handle < 0) return;
    // Room for the largest picture at two bytes a point, allocated once and shared by all the data
    // reads below; its contents carry over from read to read and from input to input.
    static Bytes image(PICTURE_MAX_WIDTH * PICTURE_MAX_HEIGHT * 2);
    const auto room = static_cast<uint32_t>(image.size());
    PictureHeader header{};
    PictureImageRecord head{};
    PictureVWindowSection window{};
    PictureListHead list{};
    PictureEntryHead entry{};
    PictureNumbersSection three{};
    PictureSettingsSection settings{};
    BcdNumber numbers[16];
    (void)memfile_pict_header_read(&header, handle);
    (void)memfile_pict_image_head(handle, &head);
    (void)memfile_pict_layer_head(handle, &head);
    (void)memfile_pict_plot_head(handle, &head);
    (void)memfile_pict_image_data(handle, image.data(), room);
    // The template counts two images in section 1 and two entries in section 8, so the indexes 0
    // to 3 include some that do not exist as well as those that do.
    for (int32_t index = 0; index <= 3; ++index) {
        (void)memfile_pict_layer_data(handle, index, image.data(), room);
        (void)memfile_pict_entry_head(handle, index, &entry);
        (void)memfile_pict_entry_numbers(handle, index, numbers, 16);
    }
    (void)memfile_pict_plot_data(handle, image.data(), room);
    (void)memfile_pict_vwin_read(handle, &window);
    (void)memfile_pict_vwin2_read(handle, &window);
    (void)memfile_pict_list_head(&list, handle);
    (void)memfile_pict_list_numbers(handle, numbers);
    (void)memfile_pict_section9_read(handle, &three);
    (void)memfile_pict_section10_read(&settings, handle);
    fls_close(handle);
}

void fuzz_zip(const uint8_t* data, size_t size) {
    static const Bytes TEMPLATE = [] {
        // The pattern repeats after 251 * 7 = 1757 bytes, so the last 1243 of the 3000 bytes occur
        // earlier too and give the compressor long matches to encode.
        Bytes plain(3000);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<uint8_t>(i % 251 * (i % 7));
        return compressed(plain);
    }();
    const Bytes bytes = shaped(data, size, TEMPLATE);
    static Bytes out(16 * 1024);
    // Tells the reader the room in out. The template's 3000 bytes fit easily in the 16 KiB, but an
    // edited stream may hold more and must still be kept inside the buffer.
    auto length = static_cast<uint32_t>(out.size());
    (void)zip_uncompress_buffer(out.data(), &length, bytes.data(),
                                static_cast<uint32_t>(bytes.size()));
    // 1024 times 16 is exactly the size of out, so these numbers and the buffer must be changed
    // together.
    ZipRowPieces pieces{out.data(), 768, 1024, 0, 16};
    (void)zip_uncompress_rows(bytes.data(), static_cast<uint32_t>(bytes.size()), &pieces, &length);
    const FlsHandle handle = open_input(bytes);
    if (handle < 0) return;
    int32_t position = 0;
    (void)zip_inflate_from_file(static_cast<uint32_t>(out.size()), handle, &position, out.data());
    fls_close(handle);
}

namespace {

// The image of a memory with a list, a matrix, a program, a string and a user folder's item.
Bytes memfile_template() {
    // Main memory is global; emptying it first makes the template the same whatever ran before. It
    // also means a template has to be built before an input is loaded, not after.
    mcs_reset();
    (void)item_list_create(1, 3, 5);
    (void)item_matrix_create('A', 2, 2, 1);
    // The text "1+2" begins at byte 10, after ten zero bytes, and zero bytes fill the item up to
    // 16.
    const uint8_t program[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', '+', '2', 0, 0, 0};
    (void)mcs_create_by_kind(MCS_KIND_PROGRAM, "PROG", sizeof program, program);
    (void)mcs_create_by_kind(MCS_KIND_TEXT, "STR1", 8, "HELLO\0\0");
    (void)mcs_folder_create("MYFOLDER", nullptr);
    (void)mcs_create_in_folder("MYFOLDER", "NOTES", 8, "ABCDEFGH");
    const std::filesystem::path file = host_storage_root() / "template.jm3";
    // Saving through the storage code's own writer gives a file that matches the format without
    // its layout being repeated here. A failed save gives an empty template, and then every input
    // is used raw.
    if (memfile_image_save(file) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- Notebook files and the work file -------------------------------------------------------

constexpr uint32_t STRIP_DATA = 48;  // the strip's data word in the template's document

// The strip begins at byte 24 of the document and its data word lies 24 bytes further on, at 48.
// This and the next function are handed to the strip's store as its callbacks.
int32_t template_strip_data() {
    return static_cast<int32_t>(STRIP_DATA);
}

void template_lines_shift(int32_t delta) {
    uint32_t entry = 0;
    if (mcs_notebook_read_bytes("FOLV1", 12, 4, &entry) != 0) return;
    // The word at byte 12 is the table entry of the text line, with its kind in the top byte and
    // its offset below. The unsigned addition also handles a negative shift: 0x81000034 moved by
    // -4 becomes 0x81000030, the kind untouched.
    entry += static_cast<uint32_t>(delta);
    (void)mcs_item_overwrite_bytes("@FOLV", "FOLV1", 12, 4, &entry);
}

// A notebook session: a document with a title, a strip of packed items and a text line, and
// items in main, in an application folder and in a user folder.
void notebook_memory() {
    mcs_reset();
    // The 56 bytes are an entry count of 3, the three table entries, a zero word at 16, the title
    // at 20, the strip from 24 with its data word at 48, and the text line at 52. Moving a part
    // means changing its entry too.
    Bytes doc(56, 0);
    // Copies the word in host byte order, as main memory holds it.
    const auto put = [&](size_t at, uint32_t v) { std::memcpy(doc.data() + at, &v, sizeof v); };
    put(0, 3);
    put(4, 0x07000000 | 20);
    put(8, 0x06000000 | 24);
    put(12, 0x81000000 | 52);
    std::memcpy(doc.data() + 20, "NB", 2);
    doc[24 + 11] = 1;
    std::memcpy(doc.data() + 24 + 16, "GRAPH", 5);
    std::memcpy(doc.data() + 52, "HI", 2);
    (void)mcs_item_write("@FOLV", "FOLV1", 0x4E, static_cast<uint32_t>(doc.size()), doc.data());
    (void)mcs_item_overwrite_bytes("@FOLV", "FOLV1", STRIP_DATA, 4, "\x89\xEF\xCD\xAB");
    (void)item_list_create(1, 3, 5);
    (void)mcs_create_by_kind(MCS_KIND_TEXT, "STR1", 8, "HELLO\0\0");
    (void)mcs_folder_create("MYFOLDER", nullptr);
    (void)mcs_create_in_folder("MYFOLDER", "NOTES", 8, "ABCDEFGH");
    // The strip is stored once the list, the string and the note exist. Matrix A is created
    // afterwards, so it belongs to the session but cannot be among the items packed into the
    // strip.
    static const NbpackStrip strip{template_strip_data, template_lines_shift};
    (void)nbpack_store_strip(strip);
    (void)item_matrix_create('A', 2, 2, 1);
}

// A file that cannot be opened gives an empty result, which shaped treats as having no template.
Bytes stored_file(const char* name) {
    std::ifstream in(host_storage_root() / name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes notebook_template() {
    notebook_memory();
    const FlsWidePath path("\\\\fls0\\template.jn3");
    if (nbpack_store(path.c_str(), NBPACK_MODE_FILE, nullptr, 0) != NBPACK_OK) return {};
    return stored_file("template.jn3");
}

Bytes workfile_template() {
    // Builds the session anew instead of using what notebook_template left, so the two templates
    // do not depend on each other's order.
    notebook_memory();
    if (nbpack_save_image() != NBPACK_OK) return {};
    return stored_file("FOLVWORK.tmp");
}

}  // namespace

// The same items as a first-generation file, which the reader fixes up item by item.
Bytes first_generation(const Bytes& file) {
    // Too short to hold a header, which includes the empty result of a failed template; passed on
    // unchanged.
    if (file.size() < CONTAINER_HEADER_SIZE) return file;
    ContainerHeader header{};
    std::copy(file.begin(), file.begin() + CONTAINER_HEADER_SIZE, header.bytes);
    // The stored header is inverted, so it is turned back before its fields are read and inverted
    // again once rebuilt. Inverting twice gives the original bytes.
    fls_header_invert(header);
    // The count is stored high byte first: 00 05 is 5. It is taken over because the items behind
    // the header stay as they are; only the generation is meant to differ.
    const auto count = static_cast<uint16_t>(header.bytes[30] << 8 | header.bytes[31]);
    memfile_header_build(static_cast<uint32_t>(file.size()), header, MEMFILE_GEN1, count);
    fls_header_invert(header);
    Bytes out = file;
    std::copy(header.bytes, header.bytes + CONTAINER_HEADER_SIZE, out.begin());
    return out;
}

void fuzz_memfile(const uint8_t* data, size_t size) {
    static const Bytes TEMPLATE = memfile_template();
    // Derived from TEMPLATE, so it has to be initialized after it. Both are built before main
    // memory is emptied for the input.
    static const Bytes TEMPLATE1 = first_generation(TEMPLATE);
    // The low bit of the second byte picks the generation. The same byte is the high half of the
    // first edit's position, so the two choices are not independent.
    const Bytes bytes = shaped(data, size, size > 1 && (data[1] & 1) != 0 ? TEMPLATE1 : TEMPLATE);
    const FlsHandle probe = open_input(bytes);
    if (probe < 0) return;
    fls_close(probe);
    // Each of the three readers starts from an empty memory, so a failed check can be blamed on
    // the reader just before it. Their results are ignored: refusing a file is allowed, leaving a
    // damaged memory is not.
    mcs_reset();
    (void)memfile_read_host(host_storage_root() / "input.bin");
    // Whatever the file held, main memory must still pass its own check.
    if (mcs_check(nullptr) != 0) std::abort();
    // The same bytes as the main-memory image, whose damaged records are passed over.
    mcs_reset();
    (void)memfile_image_load(host_storage_root() / "input.bin");
    if (mcs_check(nullptr) != 0) std::abort();
    // The third pass gives the same file to the reader that takes a device path instead of a host
    // path.
    mcs_reset();
    (void)memfile_read(INPUT_PATH.c_str(), 1, nullptr, 1, nullptr);
    if (mcs_check(nullptr) != 0) std::abort();
}

void fuzz_notebook(const uint8_t* data, size_t size) {
    static const Bytes NOTEBOOK = notebook_template();
    static const Bytes WORKFILE = workfile_template();
    // As in fuzz_memfile, the second byte chooses the template and is also part of the first
    // edit's position. Here it selects the reader as well.
    const bool work_file = size > 1 && (data[1] & 1) != 0;
    const Bytes bytes = shaped(data, size, work_file ? WORKFILE : NOTEBOOK);
    // Has to follow the templates, which leave their session in main memory.
    mcs_reset();
    if (work_file) {
        // Restoring the image takes no path, so the bytes must be put under the work file's own
        // name instead of "input.bin".
        std::ofstream(host_storage_root() / "FOLVWORK.tmp", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        (void)nbpack_mode_pending();
        (void)nbpack_restore_image();
    } else {
        const FlsHandle probe = open_input(bytes);
        if (probe < 0) return;
        fls_close(probe);
        (void)nbpack_restore(INPUT_PATH.c_str(), NBPACK_MODE_FILE, 0);
    }
    // Whatever the file held, main memory must still pass its own check.
    if (mcs_check(nullptr) != 0) std::abort();
}

namespace {

const char SHEET_NAME[] = "SHEET";

// A sheet item with values, formulas, strings and both packed parts.
Bytes sheet_template() {
    mcs_reset();
    // The sheet store has state outside main memory, so both are reset; otherwise it could still
    // refer to a sheet of the previous run.
    sheet_store_reset();
    char name[9] = "SHEET";
    (void)sheet_item_create(name);
    (void)sheet_current_name_set(name);
    sheet_current_select(name);
    const BcdNumber five = number_stored_from_text("5");
    // Puts a 5 into column 2 at rows 1, 4, 7 and 10 and into column 4 at rows 2, 5, 8 and 11,
    // leaving gaps between the filled cells.
    for (int row = 1; row <= 12; row += 3) {
        (void)sheet_cell_store_value(row, SHEET_NAME, 2, five);
        (void)sheet_cell_store_value(row + 1, SHEET_NAME, 4, five);
    }
    // Refers to two cells that hold values, rows 1 and 4 of column 2. The first two writes below
    // go to the same cell, once as a formula and once as a string.
    const uint8_t formula[] = "=B1+B4";
    const uint8_t string[] = "\"TEXT";
    (void)sheet_cell_write(nullptr, SHEET_NAME, 1, 2, formula, SHEET_FLAG_FORMULA);
    (void)sheet_cell_write(nullptr, SHEET_NAME, 1, 2, string, SHEET_FLAG_STRING);
    (void)sheet_cell_write(nullptr, SHEET_NAME, 3, 7, string, SHEET_FLAG_STRING);
    (void)sheet_cell_write(nullptr, SHEET_NAME, 3, 9, formula, SHEET_FLAG_FORMULA);
    SheetCondSet set{};
    // The preset comes first, since it would otherwise overwrite the condition filled in next.
    sheet_cond_set_preset(set);
    std::strcpy(reinterpret_cast<char*>(set.cond_text[0]), "B1>0");
    set.cond_type[0][0] = SHEET_COND_EXPRESSION;
    (void)sheet_cond_record_write(set, 2, 3);
    sheet_attr_set(2, 3, 0x25);
    // Both parts are marked as in use before they are saved, and both are saved before the item is
    // looked up, because the bytes returned are a copy of the item at that moment.
    sheet_current.attrs_in_use = 1;
    sheet_current.conds_in_use = 1;
    (void)sheet_attr_save();
    (void)sheet_cond_save();
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_SSHEET, SHEET_NAME, &size, nullptr, nullptr, &data) != 0) return {};
    // Copied out because the pointer leads into main memory, which the next input empties.
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

// A snapshot for comparing before and after. A missing item gives an empty result, so an item that
// vanished also counts as changed.
Bytes sheet_item_now() {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_SSHEET, SHEET_NAME, &size, nullptr, nullptr, &data) != 0) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

// Reads the parts of the sheet the template fills (and a little beyond) as the spreadsheet and
// its neighbours do.
void read_sheet() {
    // The template's values lie in columns 2 and 4, in rows up to 11, so columns 1 to 6 and rows 1
    // to 12 also touch empty cells and the edges.
    for (int column = 1; column <= 6; ++column) {
        SheetCellInfo info[12]{};
        for (int i = 0; i < 12; ++i) {
            info[i].column = static_cast<int16_t>(column);
            info[i].row = static_cast<int16_t>(i + 1);
        }
        sheet_cell_info(SHEET_NAME, 12, info);
        for (int row = 1; row <= 12; ++row) {
            (void)sheet_cell_formula_fetch(column, SHEET_NAME, row);
            (void)sheet_cell_string_fetch(column, SHEET_NAME, row);
            // Room for two stored numbers of 12 bytes.
            uint8_t pair[24];
            (void)sheet_cell_value_read(SHEET_NAME, row, pair, column);
            SheetCondSet set{};
            (void)sheet_cond_read(set, "", column, row);
        }
        uint32_t n = 0;
        (void)sheet_column_last_entry(nullptr, column, SHEET_NAME, 0, &n);
        (void)sheet_column_last_value_row(column, SHEET_NAME);
    }
    SheetWindow window{};
    sheet_window_read(window, SHEET_NAME, 1, 1);
    int column = 1;
    int row = 1;
    int resume = 0;
    const uint8_t* text = nullptr;
    // The first call starts the search and the later ones resume it. The limit of 40 ends the loop
    // even if a damaged item keeps on yielding formulas.
    for (int i = 0;
         i < 40 && sheet_next_pending_formula(SHEET_NAME, column, row, resume, &text) != 0; ++i) {
        resume = 1;
    }
}

}  // namespace

void fuzz_sheet(const uint8_t* data, size_t size) {
    static const Bytes TEMPLATE = sheet_template();
    const Bytes bytes = shaped(data, size, TEMPLATE);
    // Comes after the template, whose making fills both the memory and the sheet store with a
    // sheet of the same name.
    mcs_reset();
    sheet_store_reset();
    if (bytes.empty() ||
        mcs_create_in_folder(FOLDER_SSHEET, SHEET_NAME, static_cast<uint32_t>(bytes.size()),
                             bytes.data()) != MCS_OK) {
        return;
    }
    (void)sheet_current_name_set(SHEET_NAME);
    sheet_current_select(SHEET_NAME);
    // Taken after the sheet was selected and before its parts are loaded, so the comparison below
    // covers the load as well as the reads.
    const Bytes before = sheet_item_now();
    // Two separate judgements of the same bytes. An item that passes this check must be accepted
    // by the load below; the layout result decides whether the writes further down have to be
    // refused.
    const bool whole = sheet_item_check(before.data(), static_cast<uint32_t>(before.size())) == 0;
    SheetLayout layout{};
    const bool laid_out =
        sheet_layout_of_bytes(before.data(), static_cast<uint32_t>(before.size()), true, layout);
    // A damaged item is refused when the spreadsheet takes it into use.
    if (sheet_parts_load() != 0 && whole) std::abort();
    read_sheet();
    if (sheet_item_now() != before) std::abort();  // reading changes nothing
    // Writes into an item whose layout does not hold are refused and change nothing.
    const int stored = sheet_cell_store_value(3, SHEET_NAME, 5, number_stored_from_text("7"));
    // Refers to column 5, row 3, the cell the value just above was meant for.
    const uint8_t formula[] = "=E3";
    const int written = sheet_cell_write(nullptr, SHEET_NAME, 6, 2, formula, SHEET_FLAG_FORMULA);
    // Without a valid layout, one write reporting success or one changed byte is enough to abort.
    // With a valid layout either outcome is accepted, since an edited item may still refuse a
    // write for other reasons.
    if (!laid_out && (stored == 0 || written == 0 || sheet_item_now() != before)) std::abort();
    (void)sheet_cell_texts_delete(nullptr, SHEET_NAME, 1, 2, 0, 0);
    // The deletions and insertions run on damaged items too, and their results are not looked at.
    sheet_cell_values_delete(SHEET_NAME, 3, 2, 1);
    (void)sheet_columns_insert(1, 2, SHEET_NAME);
    (void)sheet_column_texts_insert_rows(SHEET_NAME, 1, 1, 2, nullptr);
    // Reads once more to walk the item as the edits left it. The bytes are not compared this time,
    // because the edits may change them; only the memory's own check decides.
    read_sheet();
    if (mcs_check(nullptr) != 0) std::abort();
}
