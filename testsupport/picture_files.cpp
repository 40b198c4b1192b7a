// Picture files for tests (see picture_files.h).
#include "testsupport/picture_files.h"

#include <vector>

#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/picture_file.h"

// Builds picture files on fls0 whose pixels a test can predict: the two colour functions serve
// both the writers here and the test that checks the screen. Each writer prepares its image bytes
// first, because the headers written ahead of them hold sizes derived from them. Then the
// container header, the picture header, and each image head with its data go out in that order.
// The first failure stops further writes and is reported through ok, while the path is returned
// either way.
uint16_t test_picture_row_colour(int32_t r) {
    // Row 1 gives red 1, green 3, blue 7, or 0x0867; red and green wrap, so the colours repeat
    // after 64 rows.
    return static_cast<uint16_t>((r & 31) << 11 | ((r * 3) & 63) << 5 | 7);
}

FlsWidePath write_test_picture(const std::string& name, uint16_t format, uint16_t width,
                               uint16_t height, bool* ok) {
    std::vector<uint8_t> image;
    if (format == PICTURE_FORMAT_RGB565) {
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t x = 0; x < width; ++x) {
                // High byte first, whatever the host's byte order.
                image.push_back(static_cast<uint8_t>(test_picture_row_colour(r) >> 8));
                image.push_back(static_cast<uint8_t>(test_picture_row_colour(r)));
            }
        }
    } else {
        // Format 3 packs two pixels to a byte, the other formats here eight: 384 x 216 takes 41472
        // or 10368 bytes.
        image.assign(static_cast<size_t>(width * height / (format == 3 ? 2 : 8)), 0x44);
    }
    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags = PICTURE_SECTION_IMAGE;
    header.sizes[0] = 20 + static_cast<uint32_t>(image.size());
    // A 4 x 2 RGB565 picture has 16 image bytes, so sizes[0] is 36, total 188, and the container
    // is given 220.
    header.total = 152 + header.sizes[0];
    ContainerHeader container{};
    memfile_pict_container_header(header.total + 32, container);
    const FlsWidePath file(std::string("\\\\fls0\\") + name);
    bool good = fls_create(file.c_str(), nullptr, 1) == FLS_OK;
    const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_WRITE);
    good = good && handle >= 0;
    if (handle >= 0) {
        good = good && memfile_container_header_write(handle, &container) == 0;
        good = good && memfile_pict_header_write(&header, handle) == 0;
        PictureImageRecord record{};
        memfile_pict_section_init(&record, 0, format);
        record.width = width;
        record.height = height;
        record.compressed = 0;
        record.data_size = static_cast<uint32_t>(image.size());
        good = good && memfile_pict_image_head_write(&record, handle) == 0;
        good = good && memfile_pict_image_data_write(&record, handle, image.data()) == 0;
        // The close stands left of && so that it runs even after a failed write.
        good = fls_close(handle) == FLS_OK && good;
    }
    if (ok != nullptr) *ok = good;
    return file;
}

// Both parts wrap within five bits: red 35 becomes 3 at frame 7, blue -2 becomes 30 at frame 11.
uint16_t test_series_frame_colour(int32_t n) {
    // Far apart colours: red rising, blue falling.
    return static_cast<uint16_t>(((n * 5) & 31) << 11 | ((31 - n * 3) & 31));
}

FlsWidePath write_test_series(const std::string& name, uint16_t frames, uint16_t width,
                              uint16_t height, bool* ok, bool screen_image) {
    const size_t size = static_cast<size_t>(width) * height * 2;
    std::vector<std::vector<uint8_t>> images;
    for (int32_t n = 1; n <= frames; ++n) {
        std::vector<uint8_t> image(size);
        const uint16_t c = test_series_frame_colour(n);
        for (size_t i = 0; i < size; i += 2) {
            image[i] = static_cast<uint8_t>(c >> 8);
            image[i + 1] = static_cast<uint8_t>(c);
        }
        images.push_back(std::move(image));
    }
    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags =
        screen_image ? PICTURE_SECTION_IMAGE | PICTURE_SECTION_LAYERS : PICTURE_SECTION_LAYERS;
    header.sizes[0] = screen_image ? 20 + static_cast<uint32_t>(size) : 0;
    // One head covers all frames: three of 16 bytes give 68.
    header.sizes[1] = 20 + static_cast<uint32_t>(size) * frames;
    header.total = 152 + header.sizes[0] + header.sizes[1];
    ContainerHeader container{};
    memfile_pict_container_header(header.total + 32, container);
    const FlsWidePath file(std::string("\\\\fls0\\") + name);
    bool good = fls_create(file.c_str(), nullptr, 1) == FLS_OK;
    const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_WRITE);
    good = good && handle >= 0;
    if (handle >= 0) {
        good = good && memfile_container_header_write(handle, &container) == 0;
        good = good && memfile_pict_header_write(&header, handle) == 0;
        PictureImageRecord record{};
        memfile_pict_section_init(&record, 0, PICTURE_FORMAT_RGB565);
        record.width = width;
        record.height = height;
        record.compressed = 0;
        record.data_size = static_cast<uint32_t>(size);
        if (screen_image) {
            good = good && memfile_pict_image_head_write(&record, handle) == 0;
            // The screen image repeats frame 1, so it needs frames to be at least 1.
            good = good && memfile_pict_image_data_write(&record, handle, images[0].data()) == 0;
        }
        // The copy keeps the size and format; just the count and the data size change.
        PictureImageRecord layers = record;
        layers.count = frames;
        layers.data_size = static_cast<uint32_t>(size) * frames;
        good = good && memfile_pict_image_head_write(&layers, handle) == 0;
        for (const std::vector<uint8_t>& image : images) {
            good = good && memfile_pict_image_data_write(&layers, handle, image.data()) == 0;
        }
        good = fls_close(handle) == FLS_OK && good;
    }
    if (ok != nullptr) *ok = good;
    return file;
}
