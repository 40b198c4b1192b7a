// PNG decoding on the toolkit's image class.
#include "platform/image_codec.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>

PlatformImage platform_image_decode_png(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) return PlatformImage();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        // The toolkit keeps its handlers for the life of the process.
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    // Quietly: a bad picture is answered with an empty one, not a message box.
    wxLogNull no_messages;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return PlatformImage();
    PlatformImage out(image.GetWidth(), image.GetHeight());
    std::memcpy(out.data(), image.GetData(), out.row_bytes() * out.height());
    return out;
}
