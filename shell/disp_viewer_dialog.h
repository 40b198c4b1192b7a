// The image viewer dialog ("Viewer"): a modeless window that shows one 384 x 216 calculator
// picture enlarged (zoom 1..10 by its "+" and "-" buttons), in the 3-bit or 16-bit layout (its
// radio buttons), optionally with a pixel grid, and reads out the position and colour of the
// pixel under the mouse. Several can be open at once.
//
// Window thread only. The picture's reading and geometry are disp_viewer.h; where pictures
// come from is the caller's (the view opens dropped capture files).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "shell/disp_viewer.h"

class DispViewerDialog {
  public:
    // Opens a viewer of picture (its first 384 x 216 pixels are read), topmost, zoom 1, with the
    // layout chosen ("3bit" unless the caller knows better). The dialog owns the picture and
    // itself: it goes when the user closes it (or Close is called), and the pointer is then no
    // longer valid.
    static DispViewerDialog* Open(std::vector<uint8_t> picture,
                                  ViewerLayout layout = ViewerLayout::BITS3);

    // The buttons and options, as the user presses them: each repaints.
    void OnZoomIn();
    void OnZoomOut();
    void OnOptionChanged(ViewerLayout layout, bool grid);
    // A mouse position in client coordinates: the read-out line changes when it is over the
    // picture, and stays otherwise.
    void OnMouseMove(PlatformPoint point);
    // The colour of pixel (column, row) in the chosen layout.
    PlatformRgb GetPixelChannels(int32_t row, int32_t column) const;

    int32_t Zoom() const { return zoom_; }
    std::string ReadOut() const;
    PlatformSize ClientSize() const;
    void Close();

    struct Window;  // the toolkit's dialog; opaque

  private:
    DispViewerDialog(std::vector<uint8_t> picture, ViewerLayout layout);
    // Fits the client area to the zoom and redraws.
    void OnPaint();

    std::vector<uint8_t> picture_;
    int32_t zoom_ = VIEWER_ZOOM_MIN;
    ViewerLayout layout_ = ViewerLayout::BITS3;
    bool grid_ = false;
    Window* window_ = nullptr;  // owns this object
};
