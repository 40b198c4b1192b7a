// PNG and BMP decoding on the toolkit's image class.
#include "platform/image_codec.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>

namespace {

PlatformImage from_wx(const wxImage& image) {
    PlatformImage out(image.GetWidth(), image.GetHeight());
    std::memcpy(out.data(), image.GetData(), out.row_bytes() * out.height());
    return out;
}

// The toolkit keeps its handlers for the life of the process; BMP's is always there.
void add_png_handler() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
}

}  // namespace

PlatformImage platform_image_decode_file(const std::filesystem::path& path) {
    add_png_handler();
    // Quietly: a bad picture is answered with an empty one, not a message box.
    wxLogNull no_messages;
    wxImage image;
    if (!image.LoadFile(wxString(path.string()), wxBITMAP_TYPE_ANY) || !image.IsOk()) {
        return PlatformImage();
    }
    return from_wx(image);
}

PlatformImage platform_image_decode_png(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) return PlatformImage();
    add_png_handler();
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    // Quietly: a bad picture is answered with an empty one, not a message box.
    wxLogNull no_messages;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return PlatformImage();
    return from_wx(image);
}
