// The image viewer dialog on the toolkit's dialog and controls.
#include "shell/disp_viewer_dialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>

namespace {

// The controls' ids, as the dialog's resource numbered them.
constexpr int kReadOut = 1007, kZoomIn = 1008, kZoomOut = 1009, kBits3 = 1010, kBits16 = 1011,
              kGrid = 1012;

// Copies the pixels as one block, so the rows of PlatformImage must match wxImage's own layout:
// red, green and blue bytes with no padding, row_bytes equal to 3 x width. Padded rows would run
// past the end of the wxImage buffer.
wxBitmap to_bitmap(const PlatformImage& picture) {
    wxImage image(picture.width(), picture.height(), false);
    std::memcpy(image.GetData(), picture.data(), picture.row_bytes() * picture.height());
    return wxBitmap(image);
}

}  // namespace

// The toolkit's window. It owns the viewer object and destroys itself when closed.
struct DispViewerDialog::Window final : public wxDialog {
    explicit Window(std::unique_ptr<DispViewerDialog> viewer)
        : wxDialog(nullptr, wxID_ANY, "Viewer", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
          viewer_(std::move(viewer)) {
        read_out =
            new wxTextCtrl(this, kReadOut, "", wxPoint(10, 10), wxSize(380, -1), wxTE_READONLY);
        auto* in = new wxButton(this, kZoomIn, "+", wxPoint(10, 44), wxSize(40, 28));
        auto* out = new wxButton(this, kZoomOut, "-", wxPoint(56, 44), wxSize(40, 28));
        bits3 =
            new wxRadioButton(this, kBits3, "3bit", wxPoint(110, 48), wxDefaultSize, wxRB_GROUP);
        bits16 = new wxRadioButton(this, kBits16, "16bit", wxPoint(170, 48));
        grid = new wxCheckBox(this, kGrid, "Grid", wxPoint(240, 48));
        bits3->SetValue(true);
        in->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { viewer_->OnZoomIn(); });
        out->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { viewer_->OnZoomOut(); });
        // One handler serves all three controls. It reads both options afresh whichever control
        // was pressed, so ticking Grid while 16bit is chosen calls OnOptionChanged(BITS16, true).
        const auto option = [this](wxCommandEvent&) {
            viewer_->OnOptionChanged(
                bits16->GetValue() ? ViewerLayout::BITS16 : ViewerLayout::BITS3, grid->GetValue());
        };
        bits3->Bind(wxEVT_RADIOBUTTON, option);
        bits16->Bind(wxEVT_RADIOBUTTON, option);
        grid->Bind(wxEVT_CHECKBOX, option);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            draw(dc);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            viewer_->OnMouseMove(PlatformPoint{e.GetX(), e.GetY()});
        });
        // A dialog's default answer to closing is to act as Cancel, which hides a modeless one.
        // Destroy deletes it, and the viewer and its picture with it.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    }
    // Decodes and enlarges the picture anew at each paint from the viewer's current fields, so a
    // change of zoom, layout or grid needs no more than a refresh.
    void draw(wxDC& dc) const {
        const PlatformImage picture = disp_viewer_picture(viewer_->picture_, viewer_->layout_);
        dc.DrawBitmap(to_bitmap(disp_viewer_zoomed(picture, viewer_->zoom_, viewer_->grid_)),
                      VIEWER_PICTURE_X, VIEWER_PICTURE_Y);
    }

    std::unique_ptr<DispViewerDialog> viewer_;
    wxTextCtrl* read_out = nullptr;
    wxRadioButton* bits3 = nullptr;
    wxRadioButton* bits16 = nullptr;
    wxCheckBox* grid = nullptr;
};

DispViewerDialog::DispViewerDialog(std::vector<uint8_t> picture, ViewerLayout layout)
    : picture_(std::move(picture)), layout_(layout) {}

// The raw pointer is taken before the move empties viewer. window_ must be set before
// OnOptionChanged, which writes to the controls and sizes the window, and that comes before Show
// so the window first appears at its size.
DispViewerDialog* DispViewerDialog::Open(std::vector<uint8_t> picture, ViewerLayout layout) {
    std::unique_ptr<DispViewerDialog> viewer(new DispViewerDialog(std::move(picture), layout));
    DispViewerDialog* const result = viewer.get();
    // The toolkit owns its windows; the window owns the viewer from here on.
    result->window_ = new Window(std::move(viewer));
    result->OnOptionChanged(layout, false);
    result->window_->Show();
    return result;
}

// Draws nothing itself: Refresh queues the paint event whose handler calls draw. SetClientSize
// alone would not do, because a grid or layout change leaves the size as it was.
void DispViewerDialog::OnPaint() {
    const PlatformSize size = disp_viewer_client_size(zoom_);
    window_->SetClientSize(size.width, size.height);
    window_->Refresh(false);
}

void DispViewerDialog::OnZoomIn() {
    zoom_ = disp_viewer_zoom_step(zoom_, 1);
    OnPaint();
}

void DispViewerDialog::OnZoomOut() {
    zoom_ = disp_viewer_zoom_step(zoom_, -1);
    OnPaint();
}

// Sets the controls as well, since Open calls it without a click. SetValue sends no event, so the
// handlers bound to these controls do not call back into this method.
void DispViewerDialog::OnOptionChanged(ViewerLayout layout, bool grid) {
    layout_ = layout;
    grid_ = grid;
    window_->bits3->SetValue(layout == ViewerLayout::BITS3);
    window_->bits16->SetValue(layout == ViewerLayout::BITS16);
    window_->grid->SetValue(grid);
    OnPaint();
}

void DispViewerDialog::OnMouseMove(PlatformPoint point) {
    const std::optional<PlatformPoint> pixel = disp_viewer_pixel_at(point, zoom_);
    if (!pixel) return;
    // The point holds x first but GetPixelChannels takes the row first: pixel x 10, y 3 is asked
    // for as (3, 10). ChangeValue, unlike SetValue, sends no text event.
    window_->read_out->ChangeValue(
        disp_viewer_readout(*pixel, GetPixelChannels(pixel->y, pixel->x)));
}

PlatformRgb DispViewerDialog::GetPixelChannels(int32_t row, int32_t column) const {
    return disp_viewer_pixel_channels(picture_, layout_, row, column);
}

std::string DispViewerDialog::ReadOut() const {
    return window_->read_out->GetValue().ToStdString();
}

PlatformSize DispViewerDialog::ClientSize() const {
    const wxSize size = window_->GetClientSize();
    return {size.GetWidth(), size.GetHeight()};
}

// Skips the close event. The toolkit deletes a top-level window a little later, once pending
// events are handled.
void DispViewerDialog::Close() {
    window_->Destroy();
}
