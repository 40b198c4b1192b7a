// The texts of the graph screen shell: the status-bar prompt of a running graph command, its
// title at the top right of the graph area, and the status texts of each graph application.
// Calculator thread only.
#pragma once

#include <cstdint>

// Status-bar indicator words of the graph screens.
constexpr int32_t GRAPH_INDICATORS_GRAPH = 119;
constexpr int32_t GRAPH_INDICATORS_TABLE = 127;
constexpr int32_t GRAPH_INDICATORS_PROMPT = 771;
constexpr int32_t GRAPH_INDICATORS_CONICS = 883;

// The message of a command's prompt (0: none); alternate 1 or 2 picks the second form.
int32_t graph_command_prompt_message(int alternate, int32_t command);
// Sets the prompt of a command in the status bar: 1, or 0 when the command has none.
int graph_status_command_text(int alternate, int32_t command);
// The title of a command ("ROOT", "Tangent" ...) at the top right of the graph area: 1, or 0
// when it has none.
int graph_command_title_draw(int32_t command);
// The title text of a command; null when none.
const char* graph_command_title(int32_t command);
// Clears the status text of the running graph application (not in programs).
void graph_status_app_text();
