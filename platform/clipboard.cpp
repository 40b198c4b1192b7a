// The clipboard for pictures on the toolkit's clipboard and bitmap data object.
#include "platform/clipboard.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include <cstring>

bool platform_clipboard_put_image(const PlatformImage& picture) {
    if (picture.empty()) return false;
    // The bitmap travels as PNG; the toolkit keeps its handlers for the life of the process.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxImage image(picture.width(), picture.height(), false);
    if (!image.IsOk()) return false;
    std::memcpy(image.GetData(), picture.data(), picture.row_bytes() * picture.height());
    const wxBitmap bitmap(image);
    if (!bitmap.IsOk()) return false;
    if (!wxTheClipboard->Open()) return false;
    // The clipboard owns the data object from here on.
    const bool put = wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
    return put;
}

PlatformImage platform_clipboard_get_image() {
    if (!wxTheClipboard->Open()) return PlatformImage();
    wxBitmapDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!got || !data.GetBitmap().IsOk()) return PlatformImage();
    const wxImage image = data.GetBitmap().ConvertToImage();
    PlatformImage picture(image.GetWidth(), image.GetHeight());
    std::memcpy(picture.data(), image.GetData(), picture.row_bytes() * picture.height());
    return picture;
}
