/*
 * Creates and frees the application's state around a document, and carries view settings between
 * the two. Creation makes the holder, sizes its plane, builds the view and then loads the
 * document; destruction releases what the state holds but leaves the document itself alive. The
 * pick conversions turn pixels into world units through the plane's horizontal scale.
 */
#include "apps/geometry/document/geo_app_state.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "base/calc_string.h"
#include "base/heap.h"

GeometryDocument* geo_document = nullptr;
GeometryAppState* geo_app_state = nullptr;
char geo_current_item[GEO_ITEM_NAME_SIZE] = {};
int32_t geo_redraw_pending = 0;

// The target must have GEO_ITEM_NAME_SIZE bytes. It is cleared first, so a short name is followed
// by zeros and a null name gives an empty one.
void geo_item_name_copy(char* out, const char* name) {
    std::memset(out, 0, GEO_ITEM_NAME_SIZE);
    if (name == nullptr) return;
    (void)str_copy_bounded(static_cast<int32_t>(GEO_ITEM_NAME_SIZE - 1),
                           reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(name));
    out[GEO_ITEM_NAME_SIZE - 1] = 0;
}

// The name must not point into geo_current_item, which is cleared before the copy.
void geo_app_set_item(const char* name) {
    std::memset(geo_current_item, 0, sizeof geo_current_item);
    geo_item_name_copy(geo_current_item, name);
}

GeometryAppState* geo_app_state_create(GeometryDocument* document, const ZRRect& rect) {
    // The heap gives raw memory, so the members get their defaults by the assignment that follows
    // the null check.
    auto* state = static_cast<GeometryAppState*>(heap_alloc(sizeof(GeometryAppState)));
    if (state == nullptr) return nullptr;
    *state = GeometryAppState{};
    state->document = document;
    state->holder = geo_view_holder_create(rect);
    if (state->holder == nullptr) {
        heap_free(state);
        return nullptr;
    }
    // The plane takes the drawing rectangle the state is made for.
    geo_view_set_pixel_rect(rect, *state->holder);
    // Without a document the state still gets its holder, but no view is created. The load result
    // is not examined, so the state is returned either way.
    if (document != nullptr) {
        geo_doc_invalidate_graph_caches(document->model);
        geo_view_create(*state);
    }
    (void)geo_doc_load(*state);
    return state;
}

void geo_app_state_destroy(GeometryAppState* state) {
    if (state == nullptr) return;
    if (state->document != nullptr) {
        delete state->document->model.transform_handler;
        // The document outlives the state, so its pointer to the deleted handler is cleared.
        state->document->model.transform_handler = nullptr;
    }
    if (state->animation_table != nullptr) {
        geo_list_delete_all(*state->animation_table);
        delete state->animation_table;
    }
    geo_view_holder_destroy(state->holder);
    heap_free(state->expression_text);
    // The global is cleared only when it refers to this state; another current state stays in
    // place.
    if (geo_app_state == state) geo_app_state = nullptr;
    heap_free(state);
}

// Does nothing until document, holder and view all exist.
void geo_view_apply_doc_settings(GeometryAppState& state) {
    GeometryDocument* d = state.document;
    GeoViewHolder* holder = state.holder;
    if (d == nullptr || holder == nullptr || holder->view == nullptr) return;
    holder->view->set_grid_mode(d->grid);
    holder->view->grid_spacing = d->grid_space;
    holder->axes_setting = d->axes;
    geo_view_apply_axes_setting(*holder);
    (void)geo_view_set_box(d->view_box, *holder, 0);
}

void geo_doc_store_view_box(GeometryAppState& state) {
    GeometryDocument* d = state.document;
    GeoViewHolder* holder = state.holder;
    if (d == nullptr || holder == nullptr || holder->plane == nullptr) return;
    d->axes = holder->axes_setting;
    d->view_box = holder->plane->window;
    // Set after the window is copied, because the copy overwrites the whole box, including this
    // mark.
    d->view_box.valid = 1;
}

// With a radius of 3 pixels and a scale of 10 pixels per unit the result is 0.3. Without a plane
// it is zero.
GeoNum geo_pick_tolerance(const GeometryAppState& state) {
    if (state.holder == nullptr || state.holder->plane == nullptr) return GEO_ZERO;
    return geo_num_div(geo_num_from_int(state.pick_radius), state.holder->plane->x_scale);
}

// At 10 pixels per unit this gives 0.05.
GeoNum geo_half_pixel(const GeometryAppState& state) {
    if (state.holder == nullptr || state.holder->plane == nullptr) return GEO_ZERO;
    return geo_num_div(GEO_HALF, state.holder->plane->x_scale);
}
