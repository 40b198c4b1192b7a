// A top-level frame holding one view, and the menus and timers of that view. The program
// derives from PlatformView to paint and to take input; the frame is the window around it.
//
// Painting: the view draws into its own off-screen picture (surface()) at any time on the
// window thread and marks what changed with invalidate(); the window shows it as soon as its
// loop comes to it (or at once with paint_pending_now). The window system draws nothing that is
// not in the picture.
//
// All members are for the window thread only unless said otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/platform_key.h"

// One entry of a pop-up menu. Sub-menus nest; an entry with id 0 and no text is a separator.
struct PlatformMenuItem {
    int32_t id = 0;
    std::string text;  // '&' marks the access key
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::vector<PlatformMenuItem> submenu;
};

enum class PlatformMouseButton { LEFT, RIGHT };

class PlatformFrame;

class PlatformView {
  public:
    PlatformView();
    virtual ~PlatformView();
    PlatformView(const PlatformView&) = delete;
    PlatformView& operator=(const PlatformView&) = delete;

    // -- Painting --
    // The picture the window shows, kept at the client size (resized by the platform, which
    // then calls on_resized; the new picture is white).
    PlatformImage& surface();
    // Asks for a repaint of r (client coordinates) from the picture; clipped. It is drawn onto
    // the window when the loop has nothing more urgent (work posted with post_urgent and input
    // go first), not at the toolkit's next frame, which can be a whole frame away.
    void invalidate(const PlatformRect& r);
    // A repaint of the whole window through the toolkit's paint, at its next frame.
    void invalidate_all();
    // Paints what was asked for at once: for a changed display, which the user waits for. Sends
    // the drawing to the window system without waiting for it to be drawn there (later
    // requests, such as set_property, reach it after the drawing). Nothing is sent when nothing
    // was asked for.
    void paint_pending_now();
    PlatformSize client_size() const;
    // -- For tests and meters --
    // The paint events the toolkit has sent the window so far: for what the window system
    // lost and for invalidate_all. What invalidate asks for is drawn without one.
    uint64_t toolkit_paints() const;
    // What the window system shows of part r (client coordinates) now, read back from it; an
    // empty picture while the window is not on the screen.
    PlatformImage shown_picture(const PlatformRect& r) const;

    // -- Timers: repeating, by id. Starting a running id restarts it. --
    void start_timer(int32_t id, uint32_t interval_ms);
    void stop_timer(int32_t id);
    void stop_all_timers();

    // -- Menus --
    // Shows a pop-up menu at a client point and waits for the choice: the chosen id, or 0.
    int32_t popup_menu(const std::vector<PlatformMenuItem>& items, PlatformPoint at);

    // -- Tooltip --
    // The text the window system shows when the mouse rests on the view (UTF-8, lines split
    // at '\n'); an empty text shows none. Setting the same text again changes nothing.
    void set_tooltip(const std::string& text);

    // Any thread, never blocks: runs fn on the window thread soon, unless the view's window
    // is gone by then.
    void post(std::function<void()> fn);
    // As post, but fn runs ahead of the window's pending repaints and of the work queued with
    // post: for work another thread waits on (the calculator's messages), which must not wait
    // for a repaint of the window. Input events that came before it may still run first.
    void post_urgent(std::function<void()> fn);

    PlatformFrame* frame() const { return frame_; }

    struct Impl;  // the toolkit's side; opaque

  protected:
    // -- Handlers (window thread) --
    // First time the window is on the screen with its size (the first paint event).
    virtual void on_first_paint() {}
    // The client area has a new size (the surface was resized and is white).
    virtual void on_resized(PlatformSize) {}
    // The user stopped resizing (no size change for a moment): the time to fit the window.
    virtual void on_resize_done(PlatformSize) {}
    virtual void on_mouse_down(PlatformMouseButton, PlatformPoint) {}
    virtual void on_mouse_up(PlatformMouseButton, PlatformPoint) {}
    virtual void on_mouse_move(PlatformPoint) {}
    // A key went down (auto-repeat sends it again); PlatformKey::OTHER for keys the enum lacks.
    virtual void on_key_down(const PlatformKeyEvent&) {}
    virtual void on_key_up(const PlatformKeyEvent&) {}
    // A character typed (Unicode code point), after on_key_down of its key. Control
    // characters (Ctrl with a letter) come as their codes below 0x20.
    virtual void on_char(uint32_t) {}
    virtual void on_timer(int32_t) {}
    // Files were dropped on the view (their full paths, in the order given).
    virtual void on_files_dropped(const std::vector<std::filesystem::path>&) {}

  private:
    friend class PlatformFrame;
    friend struct PlatformViewAccess;
    std::unique_ptr<Impl> impl_;
    PlatformFrame* frame_ = nullptr;
};

class PlatformFrame {
  public:
    // Creates the window (not shown yet) around view, whose client area starts at
    // client_size. The window can be resized but not maximised.
    PlatformFrame(PlatformView& view, const std::string& title, PlatformSize client_size);
    virtual ~PlatformFrame();
    PlatformFrame(const PlatformFrame&) = delete;
    PlatformFrame& operator=(const PlatformFrame&) = delete;

    void show();
    void set_title(const std::string& title);
    // Resizes the frame so that its view's client area becomes size; the top-left corner
    // stays where it is.
    void set_client_size(PlatformSize size);
    // Asks the window manager to keep the client area at the proportions of aspect (width
    // to height) and no smaller than min_size while the user resizes. Some window managers
    // ignore it; the view must still cope with any size.
    void set_size_hints(PlatformSize aspect, PlatformSize min_size);
    // The window's icon, made from picture (scaled to the usual icon sizes, keeping its
    // proportions, on a transparent square).
    void set_icon(const PlatformImage& picture);
    // Shows the window if hidden or minimised and asks to bring it to the front.
    void bring_to_front();
    // What the frame adds around the client area (title bar and borders), as far as the
    // window system has told; zero when it has not (yet).
    PlatformSize decoration_size() const;
    // The size of the usable screen area (without panels), for a sensible first size; zero
    // when unknown.
    static PlatformSize screen_work_area();
    // Asks the window to close, as the close button does: on_close_query decides.
    void request_close();
    // Publishes numbers as a property of the window (32-bit cardinals) for programs that watch
    // it, such as automation tools; sent to the window system after everything drawn before.
    // Nothing happens while the window is not on the screen.
    void set_property(const std::string& name, const std::vector<uint32_t>& values);
    bool alive() const;

  protected:
    // The user or the program asked to close: true lets the window close (on_destroy runs,
    // then the window goes).
    virtual bool on_close_query() { return true; }
    // The window is about to go; its view still exists.
    virtual void on_destroy() {}

  private:
    friend struct PlatformFrameAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
