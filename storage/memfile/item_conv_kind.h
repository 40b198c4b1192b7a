// Conversion kinds of items (ItemConvKind): which fields of an item are binary and change byte
// order between main memory and files. The memory-group handlers give the kind when an item is
// written; memfile_item_kind gives it from the folder, the item name and the type byte when an
// item is read back or unpacked. Values 1 to 0x4D select a layout of the conversion
// (item_byte_order.h); a value with bit 15 set marks an item stored unchanged. Pure; any thread.
#pragma once

#include <cstdint>

using ItemConvKind = uint16_t;

// Bit 15: stored unchanged.
constexpr ItemConvKind ITEM_CONV_KEEP = 0x8000;

enum ItemConvLayout : ItemConvKind {
    CONV_ALPHA_ONE = 0x01,  // one alpha variable as its group writes it: 1 complex at 0
    CONV_GFUNC = 0x03,      // graph functions of main: the type word
    CONV_GFUNC_OTHER = 0x04,
    CONV_LIST = 0x0A,  // lists of the list files
    CONV_LIST0 = 0x0B,
    CONV_STATV = 0x0C,
    CONV_STAT_LIST = 0x0D,
    CONV_VWIN = 0x0F,
    CONV_VWINR = 0x10,
    CONV_VMEM = 0x11,
    CONV_FACTOR = 0x12,
    CONV_MATRIX = 0x13,  // matrices of main; 0x14 to 0x19 the work matrices
    CONV_POLYCOEF = 0x14,
    CONV_POLYRSLT = 0x15,
    CONV_SIMLCOEF = 0x16,
    CONV_SIMLRSLT = 0x17,
    CONV_GRAPHTBL = 0x18,
    CONV_RECURTBL = 0x19,
    CONV_REV2 = 0x1B,  // captures and other items of @REV2
    CONV_PREVWIN = 0x1D,
    CONV_ORIGVWIN = 0x1E,
    CONV_COM = 0x20,
    CONV_PLOT = 0x22,
    CONV_APLWORK = 0x23,
    CONV_RUNMAT = 0x25,  // the calculation history
    CONV_RUNMAT_OTHER = 0x26,
    CONV_G_CND = 0x27,
    CONV_C_CND = 0x28,
    CONV_STAT_OTHER = 0x29,
    CONV_GRAPH_MEMORY = 0x2A,
    CONV_D_MEM = 0x2B,
    CONV_DYNA = 0x2D,
    CONV_TABLE = 0x2E,
    CONV_RECUR = 0x2F,
    CONV_EQUA = 0x30,
    CONV_FINANCE = 0x31,
    CONV_SHEET_SG_CND = 0x33,
    CONV_SHEET_SC_CND = 0x34,
    CONV_SHEET = 0x35,
    CONV_FOLV = 0x36,  // notebook documents
    CONV_CONICS = 0x37,
    CONV_ALPHAMEM = 0x3A,  // "ALPHAMEM" of "$GLOBAL": the 29 alpha variables
    CONV_MAT_ANS = 0x3B,
    CONV_POLYMULT = 0x3C,
    CONV_STATAPX = 0x3D,
    CONV_G_CNDEX = 0x3E,
    CONV_SHEET_SG_CDX = 0x3F,
    CONV_COL_CLIP = 0x44,
    CONV_BACKGROUND = 0x45,
    CONV_LIST_ATTR = 0x46,
    CONV_DCLIST = 0x47,
    CONV_MDFYSTEP = 0x48,
    CONV_PGRAPH = 0x49,
    CONV_PICTPLT_SC_CND = 0x4B,
    CONV_PICTPLT_SG_CND = 0x4C,
    CONV_PICTPLT_SG_CDX = 0x4D,
};

// Kinds of items stored unchanged, as the lookup gives them.
enum ItemConvKept : ItemConvKind {
    CONV_KEPT_OTHER = 0x8000,  // no folder of the table, or "$GLOBAL" items other than ALPHAMEM
    CONV_KEPT_SYSTEM = 0x8002,
    CONV_KEPT_CLIP = 0x8005,
    CONV_KEPT_NAT_CLIP = 0x8006,
    CONV_KEPT_FMEM = 0x8008,
    CONV_KEPT_MAIN = 0x8009,
    CONV_KEPT_PICT = 0x801A,
    CONV_KEPT_SCREEN = 0x801C,
    CONV_KEPT_COMGRAPH = 0x801F,
    CONV_KEPT_GRPMODE = 0x8021,
    CONV_KEPT_REPLAY = 0x8024,
    CONV_KEPT_D_MEMG = 0x802C,
    CONV_KEPT_SNAME = 0x8032,
    CONV_KEPT_STR = 0x8040,
    CONV_KEPT_GCOLOR = 0x8041,
    CONV_KEPT_GRECUR = 0x8042,
    CONV_KEPT_GCONICS = 0x8043,
    CONV_KEPT_PICTPLT = 0x804A,
    CONV_KEPT_PICTPLT_SETUP = 0x804E,
};

// The conversion kind of an item from its name, its folder's name and its type byte (texts of
// at most 8 significant bytes, ended by a zero byte or cut at 8). Names are compared as whole
// texts except where a prefix rule says otherwise; the type byte matters only in folder main.
ItemConvKind memfile_item_kind(const char* item, const char* folder, uint8_t type_byte);
