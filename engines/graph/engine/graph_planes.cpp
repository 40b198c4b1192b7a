// The graph planes, layers, background record and style counter.
#include "engines/graph/engine/graph_planes.h"

#include <cstring>

// Holds the union shading layers and the style counter, and clears the pixel stores to
// transparent, one kind at a time or all together.
uint8_t graph_union_layers[GRAPH_UNION_LAYERS * GRAPH_PLANE_BYTES];
uint32_t graph_style_counter;

void graph_planes_clear() {
    // One fill covers both planes, which lie back to back in this array.
    std::memset(graph_planes, 0xFF, sizeof graph_planes);
}

void graph_union_layers_clear() {
    std::memset(graph_union_layers, 0xFF, sizeof graph_union_layers);
}

void graph_planes_reset() {
    graph_planes_clear();
    graph_union_layers_clear();
    std::memset(graph_background_plane, 0xFF, sizeof graph_background_plane);
    graph_background = GraphBackground{};
    graph_style_counter = 0;
}
