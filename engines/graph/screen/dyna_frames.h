// The Vave Durar animation: the functions selected for Vave Durar drawn once for every value of
// the coefficient letter, each frame kept deflated in the frame store, then played forward and
// backward at the chosen speed over the locus of all frames and the axes.
//
// Frame store: frames one after another, each a 32-bit size (host order) followed by that many
// bytes of the deflated 36,864-byte graph plane; at most DYNA_FRAME_STORE_BYTES in all.
//
// Planes while it plays: the first graph plane holds the frame shown, the second the locus and
// the axes and grid. The coefficient's variable holds the value of the frame shown last.
//
// Not here: the conditions item and the frame count (storage/graph/dyna_cond.h), the Dyna
// Graph application's own screens and the item D_MEM. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "storage/graph/dyna_cond.h"

constexpr uint32_t DYNA_FRAME_STORE_BYTES = 102400;

// Modes of dyna_graph_draw.
constexpr int DYNA_PLAY_ITEM = 0;          // play the frames of the item D_MEMG
constexpr int DYNA_PLAY_BUILD = 1;         // build the frames into the store, then play
constexpr int DYNA_PLAY_STORE = 2;         // play the frames of the store
constexpr int DYNA_PLAY_ITEM_AGAIN = 3;    // as 0
constexpr int DYNA_PLAY_STORE_PAUSED = 4;  // as 2, the first frame waiting for a key
constexpr int DYNA_PLAY_ITEM_PAUSED = 5;   // as 0, the first frame waiting for a key
constexpr int DYNA_PLAY_PROGRAM = 10;      // as 1 for a program: errors come back as codes

// Answers of dyna_frame_wait.
constexpr int DYNA_WAIT_GO_ON = 0;
constexpr int DYNA_WAIT_STOP = 1;
constexpr int DYNA_WAIT_NEXT = 2;
constexpr int DYNA_WAIT_PREVIOUS = 3;
constexpr int DYNA_WAIT_SAME = 4;
constexpr int DYNA_WAIT_EXE = KEY_CTRL_EXE;
constexpr int DYNA_WAIT_QUIT = -1;

// Passes forward and backward after which a play ends when the Dyna type setting is Stop.
constexpr uint16_t DYNA_CYCLES = 10;

// The frame store that dyna_frame_buffer hands out; null until then.
extern uint8_t* dyna_frame_store;

// Counts the frames of the conditions (dyna_range_count): with frames, count receives their
// number and the answer is the frame store (also put into dyna_frame_store); else null, with
// error set (69 or 4). error is 0 with frames.
uint8_t* dyna_frame_buffer(int& error, const DynaCond& cond, int& count);

// Runs the animation of the profile's application in a mode (above) with count frames in store
// (modes 1, 2, 4, 10; the other modes read the item D_MEMG of @DYNA). Answers 0 when the animation
// ran its cycles or the user stopped it (1 in mode 10), -1 after QUIT, -11 after an error box; in
// mode 10 an error is answered as its code without a box. cond's frame and cycle counters follow
// the play.
int dyna_graph_draw(const GraphProfile& profile, DynaCond& cond, int mode, int count,
                    uint8_t* store);

// Draws the count frames into the store on the context's planes (the progress popup meanwhile):
// 0, 85 (Invalid Graph Type) for a function with a parameter list, 4 when the frames do not fit,
// or the error of the set-up or of a drawing.
int dyna_frames_build(uint8_t* store, GraphContext& ctx, const DynaCond& cond, int count);

// Shows frame cond.frame of the store over the locus and puts the frame's value into the
// coefficient's variable; with the label band, the coefficient and its value at the foot of the
// screen. 0, or 43 (Data ERROR) when the store does not hold that frame.
int dyna_frame_show(const uint8_t* store, GraphContext& ctx, const DynaCond& cond);

// The wait after a frame at a speed value (Stop&Go 1, Slow 4, Normal 3, Fast 2; negative: wait
// for a first key, then play at the positive speed, which is written back). Timed: 250 ms
// (speed - 1) times, AC stops; in the application's plays (every mode but 10) any key typed
// meanwhile stops too and is taken. Stop&Go or negative: keys; '+' and right give DYNA_WAIT_NEXT,
// '-' and left DYNA_WAIT_PREVIOUS, EXE DYNA_WAIT_EXE; EXIT, AC and G<>T stop; QUIT; the background
// brightness gives DYNA_WAIT_SAME.
int dyna_frame_wait(int& speed, GraphContext& ctx);

// The coefficient's value in frame e: D Start + e x D pitch, the round-off tail removed after the
// product and after the sum.
BcdNumber dyna_frame_value(const DynaCond& cond, int e);
