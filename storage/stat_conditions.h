// The conditions of the statistics application, items of folder @STAT: the statistical-graph
// conditions "G_CND" (96 bytes: two head numbers, then five 14-byte graph records of seven
// 16-bit values, value 1 of each being its graph type), the extended ones "G_CNDEX" (448 bytes:
// the head, five 84-byte records, the 32-bit value 32 at 444) and the calculation conditions
// "C_CND" (12 bytes, the first 16-bit value the calculation kind). Values are in host order.
// Records read back with values out of range are repaired silently (graph type 1, calculation
// kind 20, a draw switch, mark or head number its default: the item keeps its bytes). The meaning
// of the fields belongs to the statistical-graph settings; here are their layout, defaults and
// repairs. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

constexpr uint32_t STATGRAPH_RECORD_BYTES = 14;
constexpr uint32_t STATGRAPH_BYTES = 70;  // five records
constexpr uint32_t STATGRAPH_EXT_RECORD_BYTES = 84;
constexpr uint32_t STATGRAPH_EXT_BYTES = 420;
constexpr uint32_t CALC_COND_BYTES = 12;
// The field of the graph records that tells the data logger's graph screens that the statistical
// graph is drawn over its graphs (value 1): the draw switch of StatGraph 2, which the logger's
// own statistical graphs use.
constexpr uint32_t STATGRAPH_OVERLAY_OFFSET = STATGRAPH_RECORD_BYTES;

enum ItemStatCondCode : int {
    ITEM_STAT_COND_OK = 0,
    ITEM_STAT_COND_NO_ITEM = 4,      // a condition item cannot be made
    ITEM_STAT_COND_HEAD_RANGE = 28,  // a head number is out of range; it is not stored
    ITEM_STAT_COND_NO_WINDOW = 48,   // no V-Window and none can be stored
    ITEM_STAT_COND_ABSENT = 0x40,    // C_CND is not there
};

// The created bytes 0..13 of the graph style of a graph record's extension (list or cell-range
// form): its colours and paint flags. Every value of a style byte means something (a colour code
// a nibble; the flags test single bits or one value), so a style read back is taken as it is.
extern const uint8_t STATGRAPH_STYLE_DEFAULT[14];

// The five graph records of G_CND (70 bytes) into destination, each graph type outside 0 to 18,
// 20, 25, 26, 30, 31 and 32 given as 1, and a draw switch (0, 1) or mark (0..2) out of range as
// the record's default (the list words are the engine's list numbers, each naming a list of its
// own). G_CND is created first when it is absent.
int item_statgraph_cond_read(uint8_t* destination);
// The same records without creating G_CND: ITEM_STAT_COND_NO_ITEM when it is absent.
int item_statgraph_cond_peek(uint8_t* destination);
// Both record sets: the graph records as item_statgraph_cond_read (graph may be null) and the
// extended records of G_CNDEX (420 bytes); G_CNDEX is created with default records when absent.
int item_statgraph_condex_read(uint8_t* graph, uint8_t* extended);
// The two head numbers of G_CND (created first when absent); a start outside ±1E98 gives the
// V-Window's Xmin, a width outside 0 to below 1E98 gives 0.
int item_statgraph_cond_head_read(BcdNumber& first, BcdNumber& second);
// Writes the graph records (70 bytes) into G_CND, or, with graph null, the extended records
// (420 bytes) into G_CNDEX; an absent item is created and given its head first.
int item_statgraph_cond_write(const uint8_t* graph, const uint8_t* extended);
// Writes the graph records and the extended records (extended may be null) and stores 32 at
// byte 444 of G_CNDEX.
int item_statgraph_cond_write_both(const uint8_t* graph, const uint8_t* extended);
// Writes the default graph records into G_CND and the default extended records into G_CNDEX.
int item_statgraph_cond_default();
// Writes the graph records and the default extended records.
int item_statgraph_condex_default(const uint8_t* graph);
// Five default extended records (420 bytes) into destination.
void item_statgraph_records_init(uint8_t* destination);
// The head of a new condition item: the first number of the V-Window "VWIN" (stored first as
// the initial window when absent) and zero. ITEM_STAT_COND_NO_WINDOW when none can be had.
int item_statgraph_vwin_default(BcdNumber& first, BcdNumber& second);
// Checks the two head numbers (the first strictly between -1e98 and 1e98, the second from 0 up
// to below 1e98) and stores those in range into G_CND (extended 0) or G_CNDEX (extended 1),
// creating the item with its default records when absent. → 0; ITEM_STAT_COND_HEAD_RANGE when
// one was out of range (the other is stored); ITEM_STAT_COND_NO_ITEM when the item cannot be
// made. For G_CND the pair also goes into the head of the Spreadsheet's "@SG_CND" and "@SG_CDX"
// when they exist (storage/sheet/sheet_stat_items.h), so that the histogram classes agree
// across the applications; those items are never created here.
int item_statgraph_cond_repair(const BcdNumber& first, const BcdNumber& second, int extended);

// C_CND into destination (12 bytes), a calculation kind other than -1, -2, 9 to 21, 25 and 26
// given as 20; ITEM_STAT_COND_ABSENT when there is none.
int item_calc_cond_read(uint8_t* destination);
// Writes or creates C_CND. → 0 or ITEM_STAT_COND_NO_ITEM.
int item_calc_cond_write(const uint8_t* record);
