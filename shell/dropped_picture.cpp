// Reading a dropped picture file through the storage-file layer.
#include "shell/dropped_picture.h"

#include <cctype>
#include <string>
#include <system_error>

#include "base/host.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/picture_file.h"

namespace {

constexpr char kWorkName[] = "jq3WWork.jq3";
constexpr char kWorkPath[] = "\\\\fls0\\jq3WWork.jq3";

}  // namespace

bool dropped_picture_is_jq3(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".jq3";
}

std::optional<ViewerPicture> dropped_picture_read(const std::filesystem::path& file) {
    const std::filesystem::path root = host_storage_root();
    if (root.empty()) return std::nullopt;
    std::error_code ec;
    std::filesystem::copy_file(file, root / kWorkName,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return std::nullopt;

    const FlsWidePath work(kWorkPath);
    std::optional<ViewerPicture> picture;
    const FlsHandle handle = fls_open(work.c_str(), FLS_OPEN_READ);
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
    (void)fls_delete(work.c_str());
    return picture;
}
