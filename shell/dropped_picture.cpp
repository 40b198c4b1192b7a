// Reading a dropped picture file through the storage-file layer.
#include "shell/dropped_picture.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "base/host.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "storage/files/fls_file.h"
#include "storage/files/picture_file.h"

namespace {

// Larger than any picture file the calculator writes; a larger file is no picture to show.
constexpr size_t kMostPictureBytes = 16u << 20;

}  // namespace

bool dropped_picture_is_jq3(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".jq3";
}

std::optional<ViewerPicture> dropped_picture_read(const std::filesystem::path& file) {
    const std::filesystem::path root = host_storage_root();
    if (root.empty()) return std::nullopt;
    std::string bytes;
    if (platform_read_file(file, &bytes, kMostPictureBytes) != FileRead::OK) return std::nullopt;
    // The work file is one of the opener's copies in the storage root: it takes no name a file
    // of the person may have, follows no link, and one a killed run left goes at the next start.
    std::filesystem::path work;
    const int fd = platform_temporary_in(root, &work);
    if (fd < 0) return std::nullopt;
    const bool copied = platform_write_all(fd, bytes.data(), bytes.size());
    if (::close(fd) != 0 || !copied) {
        ::unlink(work.c_str());
        return std::nullopt;
    }

    std::optional<ViewerPicture> picture;
    const FlsHandle handle = fls_open_raw(work, FLS_OPEN_READ);
    if (handle >= 0) {
        PictureImageRecord record{};
        ViewerPicture read{std::vector<uint8_t>(VIEWER_PICTURE_BYTES), ViewerLayout::BITS3};
        if (memfile_pict_image_head(handle, &record) == 0 &&
            memfile_pict_image_data(handle, read.bytes.data(),
                                    static_cast<uint32_t>(read.bytes.size())) == 0) {
            read.layout =
                record.format == PICTURE_FORMAT_RGB565 ? ViewerLayout::BITS16 : ViewerLayout::BITS3;
            picture = std::move(read);
        }
        (void)fls_close(handle);
    }
    ::unlink(work.c_str());
    return picture;
}
