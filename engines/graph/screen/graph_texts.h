// The texts of the graph screen shell: the status-bar prompt of a running graph command, its
// title at the top right of the graph area, and the status texts of each graph application.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"

// Status-bar indicator words of the graph screens.
constexpr int32_t GRAPH_INDICATORS_GRAPH = 119;
constexpr int32_t GRAPH_INDICATORS_TABLE = 127;
constexpr int32_t GRAPH_INDICATORS_PROMPT = 771;
constexpr int32_t GRAPH_INDICATORS_CONICS = 883;

// The message of a command's prompt (0: none); alternate 1 or 2 picks the second form.
int32_t graph_command_prompt_message(int alternate, int32_t command);
// Sets the prompt of a command in the status bar: 1, or 0 when the command has none (or the
// application of the context shows its own screen and so no "[EXE]:Show coordinates").
int graph_status_command_text(const GraphContext& ctx, int alternate, int32_t command);
// The title of a command ("ROOT", "Tangent" ...) at the top right of the graph area: 1, or 0
// when it has none.
int graph_command_title_draw(int32_t command);
// The title text of a command; null when none.
const char* graph_command_title(int32_t command);
// Clears the status text and sets the profile's indicators (GraphProfile::status_indicators;
// nothing where it is 0).
void graph_status_app_text(const GraphProfile& profile);

// A text drawn at once into the display and both graph planes (planes: the first plane, the
// second right behind it), so that recompositions keep it. text null: the number instead, in
// the general format. The first carriage return is left out; characters are drawn one by one in
// the colour code with the small-font style, each as wide as its glyph (4 pixels for a zero
// width), stopping before the one that would pass the right limit (189 in the left half of a
// split screen, else 381; in the right half the column is moved 192 to the right). Nothing when
// the row lies below 184. Answers the column after the text, at most the limit.
int32_t graph_text_draw_wrapped(const uint8_t* text, const BcdNumber* number, int32_t column,
                                int32_t row, uint8_t* planes, uint32_t screen_flags, uint8_t colour,
                                uint32_t style);
// Message n the same way, black with the white-shadowed transparent style, limit 381: answers
// min(end column, 381).
int32_t graph_text_draw_layers(int32_t message, int32_t column, int32_t row, uint8_t* planes);
