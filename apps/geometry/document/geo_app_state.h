// The Geometry application's state beside its document: one GeometryAppState with the view
// holder, the hovered objects, the animation and measurement-box bytes, and the small
// conversions every pick repeats (pick tolerance, half pixel). The application keeps one
// document and one state at a time (geo_document, geo_app_state); the main loop, the modes and
// the commands work on them. This module makes and frees the state, its view and its document
// item; the hover blink, the animation steps and the commands are built with the screens.
// Calculator thread only, except the timer bytes, which the window thread's handlers set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/draw/geo_plane.h"

class gexpression;

constexpr int32_t GEO_PICK_RADIUS = 3;    // pixels
constexpr size_t GEO_ITEM_NAME_SIZE = 9;  // 8 characters and a terminator
// The document items of "@GEOM": the work item the application runs on.
inline constexpr char GEO_WORK_ITEM[] = "@IMAGE";

// The measurement box's redraw after each full redraw (the box comes with the screens).
using GeoPanelRedraw = void (*)(GeometryAppState& state);

struct GeometryAppState {
    ZRList* animation_table = nullptr;
    GeometryDocument* document = nullptr;
    GeoViewHolder* holder = nullptr;
    gobject* hovered = nullptr;
    gobject* hovered_second = nullptr;
    int32_t hover_code = 0;
    uint8_t animation_running = 0;
    // Set while the measurement box is redrawn, so that a nested request does not redraw it.
    uint8_t box_busy = 0;
    uint8_t reference_labels = 0;
    int32_t pick_radius = GEO_PICK_RADIUS;
    int32_t measure_category = 0;
    uint8_t animation_tick = 0;
    gobject* current_object = nullptr;
    gobject* current_measurement = nullptr;
    gexpression* expression_in_edit = nullptr;
    char* expression_text = nullptr;
    uint8_t blinking = 0;
    uint8_t blink_paused = 0;
    uint8_t blink_phase = 0;
    // Not of the record the application keeps: the box's redraw it gives the state (none while
    // the box is not there).
    GeoPanelRedraw panel_redraw = nullptr;
};

// The application's document and state (null while the application does not run).
extern GeometryDocument* geo_document;
extern GeometryAppState* geo_app_state;
// The document item the application works on ("@IMAGE" while it runs).
extern char geo_current_item[GEO_ITEM_NAME_SIZE];
// The redraw-pending flag of the main loop (a full redraw clears it).
extern int32_t geo_redraw_pending;

// The current item name (at most 8 characters).
void geo_app_set_item(const char* name);
// An item name of at most 8 characters into a field of GEO_ITEM_NAME_SIZE bytes (the rest 0).
void geo_item_name_copy(char* out, const char* name);
// A state for the document and the drawing rectangle: pick radius 3, the view holder, the view
// of the document (its graph caches reset), then the document loaded from the current item.
// Null when it cannot be had.
GeometryAppState* geo_app_state_create(GeometryDocument* document, const ZRRect& rect);
// Frees the state: the document's transform handler, the view, the plane and the holder.
void geo_app_state_destroy(GeometryAppState* state);
// The document's grid, grid space, axes and window into the view.
void geo_view_apply_doc_settings(GeometryAppState& state);
// The view's axes setting and window into the document, before it is written.
void geo_doc_store_view_box(GeometryAppState& state);
// The pick radius and half a pixel in world units.
GeoNum geo_pick_tolerance(const GeometryAppState& state);
GeoNum geo_half_pixel(const GeometryAppState& state);
