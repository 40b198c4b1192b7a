// The frame and view on the toolkit: a top-level frame with one child window that shows the
// view's off-screen picture, forwards mouse, keys and timers, and shows pop-up menus.
#include "platform/window.h"

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cairo.h>
#include <gtk/gtk.h>
// After the toolkit's headers: the window system's own names would clash with them.
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// How long the size must stay still before the view is told that resizing is over.
constexpr int RESIZE_SETTLE_MS = 250;

PlatformKey platform_key_from_wx(int code) {
    switch (code) {
        case WXK_F1:
            return PlatformKey::F1;
        case WXK_F2:
            return PlatformKey::F2;
        case WXK_F3:
            return PlatformKey::F3;
        case WXK_F4:
            return PlatformKey::F4;
        case WXK_F5:
            return PlatformKey::F5;
        case WXK_F6:
            return PlatformKey::F6;
        case WXK_F7:
            return PlatformKey::F7;
        case WXK_F8:
            return PlatformKey::F8;
        case WXK_F9:
            return PlatformKey::F9;
        case WXK_F10:
            return PlatformKey::F10;
        case WXK_F11:
            return PlatformKey::F11;
        case WXK_F12:
            return PlatformKey::F12;
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT:
            return PlatformKey::INSERT;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return PlatformKey::HOME;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return PlatformKey::PAGE_UP;
        case WXK_END:
        case WXK_NUMPAD_END:
            return PlatformKey::END;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return PlatformKey::PAGE_DOWN;
        case WXK_ESCAPE:
            return PlatformKey::ESCAPE;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return PlatformKey::LEFT;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return PlatformKey::UP;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return PlatformKey::RIGHT;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return PlatformKey::DOWN;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return PlatformKey::DELETE;
        case WXK_BACK:
            return PlatformKey::BACKSPACE;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return PlatformKey::ENTER;
        case WXK_TAB:
        case WXK_NUMPAD_TAB:
            return PlatformKey::TAB;
        case WXK_MENU:
        case WXK_WINDOWS_MENU:
            return PlatformKey::CONTEXT_MENU;
        default:
            return code >= 'A' && code <= 'Z' ? PlatformKey::LETTER : PlatformKey::OTHER;
    }
}

PlatformKeyEvent platform_key_event_from_wx(const wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    PlatformKeyEvent event{platform_key_from_wx(code), PLATFORM_MOD_NONE, 0};
    if (event.key == PlatformKey::LETTER) event.letter = static_cast<char>(code);
    if (e.ShiftDown()) event.modifiers |= PLATFORM_MOD_SHIFT;
    // The Control key itself, not the Command key of other systems.
    if (e.RawControlDown()) event.modifiers |= PLATFORM_MOD_CTRL;
    if (e.AltDown()) event.modifiers |= PLATFORM_MOD_ALT;
    return event;
}

// The toolkit accepts only ids below 0x7FFF; the program's command ids are larger. Menu items
// get small ids of their own, numbered from this one, and `ids` maps them back.
constexpr int FIRST_MENU_ITEM_ID = 100;

void fill_menu(wxMenu& menu, const std::vector<PlatformMenuItem>& items,
               std::vector<int32_t>& ids) {
    for (const PlatformMenuItem& item : items) {
        if (!item.submenu.empty()) {
            auto sub = std::make_unique<wxMenu>();
            fill_menu(*sub, item.submenu, ids);
            // The menu takes ownership of the sub-menu.
            wxMenuItem* added = menu.AppendSubMenu(sub.release(), wxString::FromUTF8(item.text));
            added->Enable(item.enabled);
        } else if (item.id == 0 && item.text.empty()) {
            menu.AppendSeparator();
        } else {
            const int local_id = FIRST_MENU_ITEM_ID + static_cast<int>(ids.size());
            ids.push_back(item.id);
            wxMenuItem* added = menu.Append(local_id, wxString::FromUTF8(item.text), wxEmptyString,
                                            item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
            added->Enable(item.enabled);
            if (item.checkable) added->Check(item.checked);
        }
    }
}

// Paints part r of the picture straight onto the paint's drawing context: one conversion to the
// drawing library's pixel layout, where a toolkit bitmap would take three (a toolkit picture, its
// bitmap, and the drawing library's copy of that) for every part of every paint.
void paint_part(cairo_t* cairo, const PlatformImage& surface, const PlatformRect& r) {
    cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
    if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(part);
        return;
    }
    cairo_surface_flush(part);
    uint8_t* data = cairo_image_surface_get_data(part);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(part));
    for (int32_t row = 0; row < r.height; ++row) {
        const uint8_t* from =
            surface.data() + (static_cast<size_t>(r.top + row) * surface.width() + r.left) * 3;
        auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int32_t x = 0; x < r.width; ++x, from += 3) {
            to[x] = static_cast<uint32_t>(from[0]) << 16 | static_cast<uint32_t>(from[1]) << 8 |
                    from[2];
        }
    }
    cairo_surface_mark_dirty(part);
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, part, r.left, r.top);
    cairo_rectangle(cairo, r.left, r.top, r.width, r.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(part);
}

// Paints the parts of the picture that the paint's clip consists of, when the clip is a list of
// rectangles (it is for a window's paint): the toolkit's update region is their bounding box,
// which for a changed display and a released key is most of the window. false when the clip is
// no list of rectangles (nothing painted then).
bool paint_clip_parts(cairo_t* cairo, const PlatformImage& surface) {
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cairo);
    const bool listed = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; listed && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clip->rectangles[i];
        const auto left = static_cast<int32_t>(std::floor(c.x));
        const auto top = static_cast<int32_t>(std::floor(c.y));
        const auto right = static_cast<int32_t>(std::ceil(c.x + c.width));
        const auto bottom = static_cast<int32_t>(std::ceil(c.y + c.height));
        const PlatformRect r =
            platform_rect_clip(PlatformRect{left, top, right - left, bottom - top}, surface.size());
        if (!platform_rect_empty(r)) paint_part(cairo, surface, r);
    }
    cairo_rectangle_list_destroy(clip);
    return listed;
}

// Gives a window a font and colours of its own. Without them every paint's drawing context asks
// the toolkit's style machinery for the defaults (a quarter of the window thread's time on a
// key); the view paints every pixel itself, so what they are does not show.
void give_own_attributes(wxWindow& window) {
    window.SetOwnFont(*wxNORMAL_FONT);
    window.SetOwnForegroundColour(*wxBLACK);
    window.SetOwnBackgroundColour(*wxWHITE);
}

}  // namespace

// ---- The view's window ------------------------------------------------------------------------

class WxViewWindow;

namespace {
void forget_pending(PlatformView::Impl& impl);
void stop_timers(PlatformView::Impl& impl);
}  // namespace

struct PlatformView::Impl {
    PlatformImage surface;
    std::string tooltip;
    WxViewWindow* window = nullptr;  // null until the frame exists and after it is gone
    std::mutex post_mutex;           // guards window for post() from other threads
    // The loop's sources of the running timers, by id. Straight on the loop, not the toolkit's
    // timers, which after every tick send idle events through all the windows.
    std::map<int32_t, guint> timers;
    bool first_paint_done = false;
    uint64_t toolkit_paints = 0;
    // The parts of the picture asked for with invalidate() and not drawn yet: the view draws
    // them onto the window itself (draw_pending), not through the toolkit's paint event, whose
    // passage through the widget tree and the drawing contexts costs several times the drawing.
    cairo_region_t* pending = nullptr;
    guint pending_source = 0;  // the loop's call of draw_pending, 0 when none is queued
    // invalidate_all() asked the toolkit for a paint that paint_pending_now has not forced yet.
    bool toolkit_paint_asked = false;
    // Cleared on the window thread when the window goes: urgent work still queued then is
    // dropped (read on the window thread only; other threads just hold it).
    std::shared_ptr<bool> window_alive = std::make_shared<bool>(true);
};

// Gives the platform's windows access to the view's protected handlers.
struct PlatformViewAccess {
    static PlatformView::Impl& impl(PlatformView& v) { return *v.impl_; }
    static void first_paint(PlatformView& v) { v.on_first_paint(); }
    static void resized(PlatformView& v, PlatformSize s) { v.on_resized(s); }
    static void resize_done(PlatformView& v, PlatformSize s) { v.on_resize_done(s); }
    static void mouse_down(PlatformView& v, PlatformMouseButton b, PlatformPoint p) {
        v.on_mouse_down(b, p);
    }
    static void mouse_up(PlatformView& v, PlatformMouseButton b, PlatformPoint p) {
        v.on_mouse_up(b, p);
    }
    static void mouse_move(PlatformView& v, PlatformPoint p) { v.on_mouse_move(p); }
    static void key_down(PlatformView& v, const PlatformKeyEvent& k) { v.on_key_down(k); }
    static void key_up(PlatformView& v, const PlatformKeyEvent& k) { v.on_key_up(k); }
    static void typed(PlatformView& v, uint32_t c) { v.on_char(c); }
    static void timer(PlatformView& v, int32_t id) { v.on_timer(id); }
    static void files_dropped(PlatformView& v, const std::vector<std::filesystem::path>& files) {
        v.on_files_dropped(files);
    }
};

class WxViewWindow final : public wxWindow {
  public:
    WxViewWindow(wxWindow* parent, PlatformView& view)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          view_(view),
          settle_(this, wxID_ANY) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        give_own_attributes(*this);
        Bind(wxEVT_PAINT, &WxViewWindow::paint, this);
        Bind(wxEVT_SIZE, &WxViewWindow::size, this);
        Bind(wxEVT_LEFT_DOWN,
             [this](wxMouseEvent& e) { mouse(e, true, PlatformMouseButton::LEFT); });
        Bind(wxEVT_LEFT_DCLICK,
             [this](wxMouseEvent& e) { mouse(e, true, PlatformMouseButton::LEFT); });
        Bind(wxEVT_LEFT_UP,
             [this](wxMouseEvent& e) { mouse(e, false, PlatformMouseButton::LEFT); });
        Bind(wxEVT_RIGHT_DOWN,
             [this](wxMouseEvent& e) { mouse(e, true, PlatformMouseButton::RIGHT); });
        Bind(wxEVT_RIGHT_UP,
             [this](wxMouseEvent& e) { mouse(e, false, PlatformMouseButton::RIGHT); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            PlatformViewAccess::mouse_move(view_, PlatformPoint{e.GetX(), e.GetY()});
            e.Skip();
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            PlatformViewAccess::key_down(view_, platform_key_event_from_wx(e));
            // Let the toolkit go on to the character event.
            e.Skip();
        });
        Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
            PlatformViewAccess::key_up(view_, platform_key_event_from_wx(e));
            e.Skip();
        });
        Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
            const wxChar c = e.GetUnicodeKey();
            if (c != WXK_NONE) PlatformViewAccess::typed(view_, static_cast<uint32_t>(c));
        });
        Bind(wxEVT_TIMER, &WxViewWindow::timer, this);
        DragAcceptFiles(true);
        Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& e) {
            std::vector<std::filesystem::path> files;
            for (int i = 0; i < e.GetNumberOfFiles(); ++i) {
                files.emplace_back(e.GetFiles()[i].utf8_string());
            }
            PlatformViewAccess::files_dropped(view_, files);
        });
    }

    ~WxViewWindow() override {
        PlatformView::Impl& impl = PlatformViewAccess::impl(view_);
        stop_timers(impl);
        forget_pending(impl);
        std::lock_guard<std::mutex> lock(impl.post_mutex);
        impl.window = nullptr;
        *impl.window_alive = false;
    }

  private:
    void paint(wxPaintEvent&) {
        wxPaintDC dc(this);
        PlatformView::Impl& impl = PlatformViewAccess::impl(view_);
        ++impl.toolkit_paints;
        const PlatformImage& surface = impl.surface;
        auto* cairo = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
        if (cairo == nullptr || !paint_clip_parts(cairo, surface)) {
            for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
                const PlatformRect r = platform_rect_clip(
                    PlatformRect{it.GetX(), it.GetY(), it.GetW(), it.GetH()}, surface.size());
                if (platform_rect_empty(r)) continue;
                if (cairo != nullptr) {
                    paint_part(cairo, surface, r);
                    continue;
                }
                wxImage part(r.width, r.height, false);
                for (int32_t row = 0; row < r.height; ++row) {
                    std::memcpy(
                        part.GetData() + static_cast<size_t>(row) * r.width * 3,
                        surface.data() +
                            (static_cast<size_t>(r.top + row) * surface.width() + r.left) * 3,
                        static_cast<size_t>(r.width) * 3);
                }
                dc.DrawBitmap(wxBitmap(part), r.left, r.top);
            }
        }
        if (!impl.first_paint_done) {
            impl.first_paint_done = true;
            // Outside the paint event: the view may resize the frame.
            CallAfter([this] { PlatformViewAccess::first_paint(view_); });
        }
    }

    void size(wxSizeEvent& e) {
        const wxSize s = GetClientSize();
        PlatformView::Impl& impl = PlatformViewAccess::impl(view_);
        if (s.GetWidth() != impl.surface.width() || s.GetHeight() != impl.surface.height()) {
            impl.surface = PlatformImage(s.GetWidth(), s.GetHeight());
            PlatformViewAccess::resized(view_, PlatformSize{s.GetWidth(), s.GetHeight()});
            Refresh(false);
            settle_.StartOnce(RESIZE_SETTLE_MS);
        }
        e.Skip();
    }

    void mouse(wxMouseEvent& e, bool down, PlatformMouseButton button) {
        if (down) SetFocus();
        const PlatformPoint p{e.GetX(), e.GetY()};
        if (down) {
            PlatformViewAccess::mouse_down(view_, button, p);
        } else {
            PlatformViewAccess::mouse_up(view_, button, p);
        }
        e.Skip();
    }

    void timer(wxTimerEvent& e) {
        if (&e.GetTimer() == &settle_) {
            const wxSize s = GetClientSize();
            PlatformViewAccess::resize_done(view_, PlatformSize{s.GetWidth(), s.GetHeight()});
            return;
        }
        PlatformViewAccess::timer(view_, e.GetId());
    }

    PlatformView& view_;
    wxTimer settle_;
};

// ---- Drawing what was asked for ----------------------------------------------------------------

namespace {

void forget_pending(PlatformView::Impl& impl) {
    if (impl.pending_source != 0) g_source_remove(impl.pending_source);
    impl.pending_source = 0;
    if (impl.pending != nullptr) cairo_region_destroy(impl.pending);
    impl.pending = nullptr;
}

// On X a drawing reaches the window when it is sent. Other window systems take a window's new
// picture only at the toolkit's next frame, which the toolkit's own paint asks for.
bool drawing_shows_when_sent(GdkWindow* window) {
    return GDK_IS_X11_DISPLAY(gdk_window_get_display(window));
}

// Draws the parts asked for straight onto the window, in one frame of drawing, and sends it to
// the window system without waiting. A window not on the screen gets the toolkit's paint
// instead, which comes when it is shown.
void draw_pending(PlatformView::Impl& impl) {
    if (impl.pending_source != 0) g_source_remove(impl.pending_source);
    impl.pending_source = 0;
    if (impl.pending == nullptr || impl.window == nullptr) return;
    cairo_region_t* region = impl.pending;
    impl.pending = nullptr;
    GdkWindow* window = impl.window->GTKGetDrawingWindow();
    const int parts = cairo_region_num_rectangles(region);
    if (window == nullptr || !gdk_window_is_viewable(window) || !drawing_shows_when_sent(window)) {
        for (int i = 0; i < parts; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            impl.window->RefreshRect(wxRect(r.x, r.y, r.width, r.height), false);
        }
        impl.toolkit_paint_asked = true;
        cairo_region_destroy(region);
        return;
    }
    GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
    cairo_t* cairo = gdk_drawing_context_get_cairo_context(context);
    for (int i = 0; i < parts; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        // The picture may have been resized since the part was asked for.
        const PlatformRect part =
            platform_rect_clip(PlatformRect{r.x, r.y, r.width, r.height}, impl.surface.size());
        if (!platform_rect_empty(part)) paint_part(cairo, impl.surface, part);
    }
    gdk_window_end_draw_frame(window, context);
    cairo_region_destroy(region);
    gdk_display_flush(gdk_window_get_display(window));
}

// The loop's call: with the toolkit's repaints, after the work another thread waits on.
gboolean draw_pending_soon(gpointer data) {
    auto& impl = *static_cast<PlatformView::Impl*>(data);
    impl.pending_source = 0;
    draw_pending(impl);
    return G_SOURCE_REMOVE;
}

}  // namespace

// ---- PlatformView -------------------------------------------------------------------------------

PlatformView::PlatformView() : impl_(std::make_unique<Impl>()) {}

PlatformView::~PlatformView() {
    // Nothing the loop still holds calls back into a view that is gone.
    stop_timers(*impl_);
    forget_pending(*impl_);
}

PlatformImage& PlatformView::surface() {
    return impl_->surface;
}

void PlatformView::invalidate(const PlatformRect& r) {
    const PlatformRect c = platform_rect_clip(r, impl_->surface.size());
    if (impl_->window == nullptr || platform_rect_empty(c)) return;
    if (impl_->pending == nullptr) impl_->pending = cairo_region_create();
    const cairo_rectangle_int_t part{c.left, c.top, c.width, c.height};
    cairo_region_union_rectangle(impl_->pending, &part);
    if (impl_->pending_source == 0) {
        impl_->pending_source =
            g_idle_add_full(GDK_PRIORITY_REDRAW, draw_pending_soon, impl_.get(), nullptr);
    }
}

void PlatformView::invalidate_all() {
    if (impl_->window == nullptr) return;
    impl_->window->Refresh(false);
    impl_->toolkit_paint_asked = true;
}

void PlatformView::paint_pending_now() {
    if (impl_->window == nullptr) return;
    draw_pending(*impl_);
    if (!impl_->toolkit_paint_asked) return;
    GdkWindow* window = impl_->window->GTKGetDrawingWindow();
    if (window == nullptr || !gdk_window_is_viewable(window)) return;
    impl_->toolkit_paint_asked = false;
    // Not the toolkit's own update, which first waits for the window system to finish whatever
    // it was sent (a round trip to the server every time, even with nothing to paint): the
    // server takes the requests of one connection in order, so the drawing needs no such wait.
    // The toolkit has no other way to paint at once than this deprecated call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(window, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_flush(gdk_window_get_display(window));
}

uint64_t PlatformView::toolkit_paints() const {
    return impl_->toolkit_paints;
}

PlatformImage PlatformView::shown_picture(const PlatformRect& r) const {
    GdkWindow* window = impl_->window != nullptr ? impl_->window->GTKGetDrawingWindow() : nullptr;
    if (window == nullptr || !gdk_window_is_viewable(window) || platform_rect_empty(r)) return {};
    GdkPixbuf* shown = gdk_pixbuf_get_from_window(window, r.left, r.top, r.width, r.height);
    if (shown == nullptr) return {};
    PlatformImage picture(gdk_pixbuf_get_width(shown), gdk_pixbuf_get_height(shown));
    const int channels = gdk_pixbuf_get_n_channels(shown);
    const int stride = gdk_pixbuf_get_rowstride(shown);
    const guchar* pixels = gdk_pixbuf_read_pixels(shown);
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            const guchar* p = pixels + static_cast<ptrdiff_t>(y) * stride + x * channels;
            picture.set_pixel(x, y, PlatformRgb{p[0], p[1], p[2]});
        }
    }
    g_object_unref(shown);
    return picture;
}

PlatformSize PlatformView::client_size() const {
    if (impl_->window == nullptr) return impl_->surface.size();
    const wxSize s = impl_->window->GetClientSize();
    return PlatformSize{s.GetWidth(), s.GetHeight()};
}

namespace {

// What a timer's source calls back.
struct TimerTick {
    PlatformView* view;
    int32_t id;
};

gboolean timer_ticked(gpointer data) {
    const TimerTick tick = *static_cast<TimerTick*>(data);
    // The handler may stop or restart this very timer (its source and this data go then).
    PlatformViewAccess::timer(*tick.view, tick.id);
    return G_SOURCE_CONTINUE;
}

void timer_tick_free(gpointer data) {
    // Made by start_timer with new; the loop hands it back once the source is gone.
    std::unique_ptr<TimerTick>(static_cast<TimerTick*>(data)).reset();
}

void stop_timers(PlatformView::Impl& impl) {
    for (const auto& [id, source] : impl.timers) g_source_remove(source);
    impl.timers.clear();
}

}  // namespace

void PlatformView::start_timer(int32_t id, uint32_t interval_ms) {
    if (impl_->window == nullptr) return;
    stop_timer(id);
    auto tick = std::make_unique<TimerTick>(TimerTick{this, id});
    // The same source the toolkit's timer sets: a tick every interval after the last one ran.
    // The loop owns tick from here on and frees it with timer_tick_free.
    impl_->timers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, std::max<uint32_t>(interval_ms, 1),
                                           timer_ticked, tick.release(), timer_tick_free);
}

void PlatformView::stop_timer(int32_t id) {
    const auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    g_source_remove(it->second);
    impl_->timers.erase(it);
}

void PlatformView::stop_all_timers() {
    stop_timers(*impl_);
}

int32_t PlatformView::popup_menu(const std::vector<PlatformMenuItem>& items, PlatformPoint at) {
    if (impl_->window == nullptr) return 0;
    wxMenu menu;
    std::vector<int32_t> ids;
    fill_menu(menu, items, ids);
    const int chosen = impl_->window->GetPopupMenuSelectionFromUser(menu, at.x, at.y);
    const int index = chosen - FIRST_MENU_ITEM_ID;
    if (chosen == wxID_NONE || index < 0 || index >= static_cast<int>(ids.size())) return 0;
    return ids[static_cast<size_t>(index)];
}

void PlatformView::set_tooltip(const std::string& text) {
    if (impl_->window == nullptr || text == impl_->tooltip) return;
    impl_->tooltip = text;
    if (text.empty()) {
        impl_->window->UnsetToolTip();
    } else {
        impl_->window->SetToolTip(wxString::FromUTF8(text));
    }
}

void PlatformView::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(impl_->post_mutex);
    // Queued events die with the window, so fn never runs on a gone view.
    if (impl_->window != nullptr) impl_->window->CallAfter(std::move(fn));
}

namespace {

struct UrgentWork {
    std::shared_ptr<bool> window_alive;
    std::function<void()> fn;
};

gboolean run_urgent_work(gpointer data) {
    const std::unique_ptr<UrgentWork> work(static_cast<UrgentWork*>(data));
    if (*work->window_alive) work->fn();
    return G_SOURCE_REMOVE;
}

}  // namespace

void PlatformView::post_urgent(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(impl_->post_mutex);
    if (impl_->window == nullptr) return;
    // Above the toolkit's repaints (GDK_PRIORITY_REDRAW) and its queued calls (default idle
    // priority), below the window system's events.
    auto work = std::make_unique<UrgentWork>(UrgentWork{impl_->window_alive, std::move(fn)});
    // run_urgent_work takes the work back.
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, run_urgent_work, work.release(), nullptr);
}

// ---- The frame ------------------------------------------------------------------------------

class WxFrameWindow;

struct PlatformFrame::Impl {
    WxFrameWindow* window = nullptr;
    PlatformView* view = nullptr;
};

struct PlatformFrameAccess {
    static bool close_query(PlatformFrame& f) { return f.on_close_query(); }
    static void destroy(PlatformFrame& f) { f.on_destroy(); }
    static PlatformFrame::Impl& impl(PlatformFrame& f) { return *f.impl_; }
};

class WxFrameWindow final : public wxFrame {
  public:
    WxFrameWindow(PlatformFrame& owner, PlatformView& view, const std::string& title,
                  PlatformSize client_size)
        : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxCLOSE_BOX),
          owner_(&owner) {
        give_own_attributes(*this);
        view_window_ = new WxViewWindow(this, view);  // owned by this frame as its child
        PlatformViewAccess::impl(view).window = view_window_;
        SetClientSize(client_size.width, client_size.height);
        Bind(wxEVT_CLOSE_WINDOW, &WxFrameWindow::close, this);
        view_window_->SetFocus();
    }

    ~WxFrameWindow() override {
        if (owner_ != nullptr) PlatformFrameAccess::impl(*owner_).window = nullptr;
    }

    void forget_owner() { owner_ = nullptr; }
    WxViewWindow* view_window() const { return view_window_; }

  private:
    void close(wxCloseEvent& e) {
        if (owner_ != nullptr) {
            if (e.CanVeto() && !PlatformFrameAccess::close_query(*owner_)) {
                e.Veto();
                return;
            }
            PlatformFrameAccess::destroy(*owner_);
        }
        Destroy();
        // The window is deleted in the loop's next idle time; make sure one comes even when
        // no other event does (a close from a signal, with the mouse away).
        wxWakeUpIdle();
    }

    PlatformFrame* owner_;
    WxViewWindow* view_window_;
};

PlatformFrame::PlatformFrame(PlatformView& view, const std::string& title, PlatformSize client_size)
    : impl_(std::make_unique<Impl>()) {
    impl_->view = &view;
    view.frame_ = this;
    // The toolkit owns top-level windows and deletes them after Destroy().
    impl_->window = new WxFrameWindow(*this, view, title, client_size);
}

PlatformFrame::~PlatformFrame() {
    if (impl_->view != nullptr) impl_->view->frame_ = nullptr;
    if (impl_->window != nullptr) {
        impl_->window->forget_owner();
        impl_->window->Destroy();
        impl_->window = nullptr;
    }
}

void PlatformFrame::show() {
    if (impl_->window == nullptr) return;
    impl_->window->Show(true);
    impl_->window->Raise();
    if (impl_->window->view_window() != nullptr) impl_->window->view_window()->SetFocus();
}

void PlatformFrame::set_title(const std::string& title) {
    if (impl_->window != nullptr) impl_->window->SetTitle(wxString::FromUTF8(title));
}

void PlatformFrame::set_client_size(PlatformSize size) {
    if (impl_->window != nullptr) impl_->window->SetClientSize(size.width, size.height);
}

void PlatformFrame::set_size_hints(PlatformSize aspect, PlatformSize min_size) {
    if (impl_->window == nullptr || aspect.width <= 0 || aspect.height <= 0) return;
    // The toolkit has no aspect hint of its own. Its frame's client area is the whole
    // toolkit window (no menu, tool or status bar), so the hint can go on that window.
    GdkGeometry geometry{};
    geometry.min_width = min_size.width;
    geometry.min_height = min_size.height;
    geometry.min_aspect = static_cast<double>(aspect.width) / aspect.height;
    geometry.max_aspect = geometry.min_aspect;
    gtk_window_set_geometry_hints(GTK_WINDOW(impl_->window->GetHandle()), nullptr, &geometry,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_ASPECT));
}

void PlatformFrame::set_icon(const PlatformImage& picture) {
    if (impl_->window == nullptr || picture.empty()) return;
    wxImage full(picture.width(), picture.height(), false);
    std::memcpy(full.GetData(), picture.data(), picture.row_bytes() * picture.height());
    // The large picture is filtered down once, to the largest icon; the smaller icons come from
    // that (filtering the whole picture seven times was a good part of the start-up).
    constexpr int LARGEST = 256;
    const auto fitted = [&picture](int side) {
        const double k = std::min(static_cast<double>(side) / picture.width(),
                                  static_cast<double>(side) / picture.height());
        return wxSize(std::max(1, static_cast<int>(picture.width() * k)),
                      std::max(1, static_cast<int>(picture.height() * k)));
    };
    const wxSize largest = fitted(LARGEST);
    const wxImage source =
        full.Scale(largest.GetWidth(), largest.GetHeight(), wxIMAGE_QUALITY_HIGH);
    wxIconBundle icons;
    for (const int side : {16, 24, 32, 48, 64, 128, LARGEST}) {
        // The picture fitted into the square, the rest transparent.
        const wxSize size = fitted(side);
        const int w = size.GetWidth();
        const int h = size.GetHeight();
        const wxImage scaled = side == LARGEST ? source : source.Scale(w, h, wxIMAGE_QUALITY_HIGH);
        wxImage square(side, side, true);  // black
        square.InitAlpha();
        std::memset(square.GetAlpha(), wxIMAGE_ALPHA_TRANSPARENT, static_cast<size_t>(side) * side);
        const int left = (side - w) / 2;
        const int top = (side - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                square.SetRGB(left + x, top + y, scaled.GetRed(x, y), scaled.GetGreen(x, y),
                              scaled.GetBlue(x, y));
                square.SetAlpha(left + x, top + y, wxIMAGE_ALPHA_OPAQUE);
            }
        }
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(square));
        icons.AddIcon(icon);
    }
    impl_->window->SetIcons(icons);
}

void PlatformFrame::bring_to_front() {
    if (impl_->window == nullptr) return;
    if (impl_->window->IsIconized()) impl_->window->Iconize(false);
    impl_->window->Show(true);
    impl_->window->Raise();
    impl_->window->RequestUserAttention(wxUSER_ATTENTION_INFO);
}

PlatformSize PlatformFrame::decoration_size() const {
    if (impl_->window == nullptr) return PlatformSize{0, 0};
    const wxSize outer = impl_->window->GetSize();
    const wxSize inner = impl_->window->GetClientSize();
    return PlatformSize{std::max(outer.GetWidth() - inner.GetWidth(), 0),
                        std::max(outer.GetHeight() - inner.GetHeight(), 0)};
}

PlatformSize PlatformFrame::screen_work_area() {
    if (wxDisplay::GetCount() == 0) return PlatformSize{0, 0};
    const wxRect area = wxDisplay(0U).GetClientArea();
    return PlatformSize{area.GetWidth(), area.GetHeight()};
}

void PlatformFrame::request_close() {
    if (impl_->window != nullptr) impl_->window->Close(false);
}

void PlatformFrame::set_property(const std::string& name, const std::vector<uint32_t>& values) {
    if (impl_->window == nullptr) return;
    GdkWindow* window = gtk_widget_get_window(impl_->window->GetHandle());
    if (window == nullptr) return;
    // 32-bit items travel as longs, as the window system's own calls take them.
    std::vector<long> items(values.begin(), values.end());
    gdk_property_change(window, gdk_atom_intern(name.c_str(), FALSE),
                        gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(items.data()),
                        static_cast<gint>(items.size()));
    gdk_display_flush(gdk_window_get_display(window));
}

bool PlatformFrame::alive() const {
    return impl_->window != nullptr;
}

// For the platform's dialogs: the toolkit window of a frame, or null.
wxWindow* platform_frame_window(PlatformFrame* frame) {
    if (frame == nullptr) return nullptr;
    return PlatformFrameAccess::impl(*frame).window;
}
