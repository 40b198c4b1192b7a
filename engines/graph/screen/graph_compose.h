// Composition of the graph screen: the planes over the background picture (or white) into the
// display memory, bottom to top: the background, the second graph plane, the background plane,
// the first graph plane. Also the fade of a background picture and the conversion of one 4-bit
// plane to the display.
//
// Not here: drawing into the planes (engine), reading picture files (graph_pictures.h), asking
// the shell for a refresh (graph_display.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// The background picture of the graph screen as RGB565 pixels, one row after another.
struct GraphBackgroundPicture {
    const uint16_t* pixels;  // null: nothing loaded
    int32_t kind;            // 2: full colour with a fade level; 1: from a 4-bit picture
    int32_t width;
    int32_t height;
};
extern GraphBackgroundPicture graph_background_picture;
// True while a picture lay under the graph at the last composition (cursor steps grow with it).
extern bool graph_picture_under_graph;

// Compose flags.
constexpr uint32_t GRAPH_COMPOSE_SPLIT = 0x80;  // left half only
constexpr uint32_t GRAPH_COMPOSE_RIGHT = 0x40;  // with split: the right half
// The second plane is the data logger's own layer and is not composed.
constexpr uint32_t GRAPH_COMPOSE_FIRST_ONLY = 0x100;
// The compose flags of the context's application (GRAPH_COMPOSE_FIRST_ONLY for the data logger).
uint32_t graph_compose_flags(const GraphContext& ctx);

// The planes (the first of the pair) composed into display rows 24..215; the area's borders of
// the planes are made transparent afterwards. Marks the content area changed.
void graph_planes_compose(uint32_t flags, uint8_t* planes);
// White rectangles beside a split screen's graph, then graph_planes_compose with the split flag.
void graph_planes_compose_split(uint32_t flags, uint8_t* planes);
// Every non-15 nibble of src replaces dest's; with the split flag only columns 0..191.
void graph_plane_merge(uint8_t* dest, const uint8_t* src, uint32_t flags);
// White (the half of a split screen and the band below it), then the background picture unless
// split. Sets graph_picture_under_graph, and with a picture the display-mode request (full
// colour for a picture with a fade level).
void graph_background_draw(uint32_t flags);

// Fade of a 6-bit channel value v at level 0..100: v + (63 - v) * level / 100, halves upward.
uint8_t graph_fade_channel6(int v, int level);
// An RGB565 colour faded (5-bit channels through the 6-bit entry of twice their value).
uint16_t graph_fade_rgb565(uint16_t colour, int level);
// min(height, 192) rows of min(width, 384) pixels from source_row on, to content row `row`,
// column `column`, faded by the level.
void graph_image_blit(int32_t row, int32_t width, int32_t height, int fade, const uint16_t* src,
                      int32_t column, int32_t source_row);
// The image centred in the content area; a taller image shows its last 192 rows.
void graph_image_blit_centered(int32_t height, int32_t width, const uint16_t* src, int fade);

// A 4-bit plane into the content area through the 16-colour palette; code 15 leaves the display
// pixel. Flags 0x80: only the left 192 columns; with 0x200 the source rows are 96 bytes apart.
void graph_plane_to_display(uint32_t flags, const uint8_t* plane);
