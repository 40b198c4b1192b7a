// The animation of a document's figure, as the Animate commands and the animation screens work
// it: animations and traces added and removed (an animated point stays on its curve when its
// animation goes), a run begun and ended, one run recorded without drawing into value sets for
// the animation table, and an animation's range changed. The record's own steps (set steps,
// reset, advance, synchronise) are geo_anim_record.h's.
//
// Every change of animations or traces marks the record changed and its steps changed, so that a
// running animation stops at its next tick. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"

constexpr int32_t GEO_ANIM_MAX_ANIMATIONS = 10;
constexpr int32_t GEO_ANIM_MAX_TRACES = 10;

// The animation relation added to the document: 1 when the figure can be computed with it (it
// joins the record's animations, which go to their home fractions), else 0 (it is removed again).
int geo_doc_anim_add(GeometryDocument& document, gobject* relation);
// The k-th animation removed (the edit ended first), its point kept on the curve by the relation
// the animation had replaced.
void geo_doc_anim_remove(GeometryDocument& document, int32_t k);
// Every animation removed, each point kept on its curve.
void geo_doc_anim_remove_all(GeometryDocument& document);
// A trace of the point: a new point plot of steps + 1 places, added.
bool geo_doc_anim_add_trace(GeometryDocument& document, gobject* point);
// The k-th live trace, and every trace, removed with their plots.
void geo_doc_anim_remove_trace(GeometryDocument& document, int32_t k);
void geo_doc_anim_remove_traces(GeometryDocument& document);
// Before a run: every live trace's plot emptied for steps + 1 places in its point's colours (a new
// plot when the old one is used by other objects or was removed).
void geo_doc_anim_prepare_traces(GeometryDocument& document);
// The k-th animation's range: start and end stored, the steps made again, the point put at the
// same fraction of its range; recomputed.
void geo_doc_anim_set_range(GeometryDocument& document, int32_t k, const GeoNum& start,
                            const GeoNum& end);
// A played run: the record at its start with traces recorded (mode once or repeat), recomputed;
// and its end: every animation back at the home fraction, traces no longer recorded.
void geo_doc_anim_begin(GeometryDocument& document, int32_t mode);
void geo_doc_anim_end(GeometryDocument& document);
// One run without drawing: the selection's value of its current type after each step (or the
// two coordinates of its anchor point), as long as the sets have room; the sets named by the
// measurement ("X" and "Y" for a pair). The figure goes back to its home fractions after.
void geo_anim_record_values(GeometryDocument& document, GeometrySelection& selection,
                            SimpleDataSet& values);
void geo_anim_record_pairs(GeometryDocument& document, GeometrySelection& selection,
                           SimpleDataSet& xs, SimpleDataSet& ys);
