// Playback of a frame series on the picture screen: Auto shows the frames one a second, three
// passes over them; Manual steps through them with LEFT and RIGHT. The pace of Auto comes from
// calculator timer 5. Calculator thread, except pictplot_play_timer_handler (window thread).
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

constexpr int32_t PICT_PLAY_TIMER = 5;
constexpr uint32_t PICT_PLAY_MS = 1000;
// Automatic playback ends on the tick after this many passes.
constexpr uint16_t PICT_PLAY_PASSES = 3;

// Runs the playback of command (10001 Auto, 10014 Manual): answers the key that ended it (AC or
// the tick key after Auto, EXIT or QUIT after Manual).
int32_t pictplot_playback(int32_t command, PictPlotState& state);
// Handler of the playback timer: queues the virtual key 10043.
void pictplot_play_timer_handler();
