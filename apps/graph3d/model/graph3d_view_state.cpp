// The view globals and the grids they hold.
#include "apps/graph3d/model/graph3d_view_state.h"

#include "base/heap.h"

// Holds the single view state, whose grid pointers own heap blocks, and offers two ways to let go
// of them: freeing them, or only forgetting them once the heap itself has been reset. The
// initialiser is positional and must follow the field order of Graph3dViewState.
Graph3dViewState graph3d_view = {G3D_THETA_DEFAULT, G3D_PHI_DEFAULT,
                                 G3D_ZOOM_DEFAULT,  G3D_GRID_DEFAULT,
                                 G3D_GRID_DEFAULT,  G3D_GRID_DEFAULT,
                                 G3D_GRID_DEFAULT,  -G3D_BOX_HALF,
                                 G3D_BOX_HALF,      -G3D_BOX_HALF,
                                 G3D_BOX_HALF,      -G3D_BOX_HALF,
                                 G3D_BOX_HALF,      {nullptr, nullptr, nullptr},
                                 nullptr,           G3D_SETUP_DEFAULTS};

void graph3d_block_free(Graph3dVertex** block) {
    if (*block != nullptr) heap_free(*block);
    *block = nullptr;
}

void graph3d_render_discard() {
    // The loop variable is a reference to the pointer, so freeing also clears the entry and a
    // second discard does nothing.
    for (Graph3dVertex*& b : graph3d_view.buffers) graph3d_block_free(&b);
    graph3d_block_free(&graph3d_view.gsolve);
}

int graph3d_render_empty() {
    // The G-Solve grid is not looked at: held alone, it still gives 1.
    for (const Graph3dVertex* b : graph3d_view.buffers) {
        if (b != nullptr) return 0;
    }
    return 1;
}

void graph3d_view_reset() {
    // After a heap reset the old addresses no longer name live blocks, so they must not reach
    // heap_free.
    for (Graph3dVertex*& b : graph3d_view.buffers) b = nullptr;
    graph3d_view.gsolve = nullptr;
    graph3d_view.theta = G3D_THETA_DEFAULT;
    graph3d_view.phi = G3D_PHI_DEFAULT;
    graph3d_view.zoom = G3D_ZOOM_DEFAULT;
    graph3d_view.setup = G3D_SETUP_DEFAULTS;
}
