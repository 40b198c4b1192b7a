// The 3D graph's message tables, embedded at build time from texts/graph3d_messages_<code>.tsv
// (see graph3d_message_tables.h); each is parsed on its first lookup.
#include "apps/graph3d/model/graph3d_message_tables.h"

#include <array>
#include <cstdint>

#include "sysui/messages.h"

#define G3D_TABLE_DATA(name)               \
    extern const uint8_t name##_tsv[];     \
    extern const uint32_t name##_tsv_size; \
    extern uint8_t name##_pool[];
G3D_TABLE_DATA(g3d_msg_en)
G3D_TABLE_DATA(g3d_msg_es)
G3D_TABLE_DATA(g3d_msg_de)
G3D_TABLE_DATA(g3d_msg_fr)
G3D_TABLE_DATA(g3d_msg_pt)
G3D_TABLE_DATA(g3d_msg_zh)
G3D_TABLE_DATA(g3d_msg_it)
G3D_TABLE_DATA(g3d_msg_ru)
#undef G3D_TABLE_DATA

namespace {

std::array<std::array<uint32_t, G3D_MSG_ROWS>, G3D_MSG_TABLES> offsets;

// In the tables' order: English, Spanish, German, French, Portuguese, Chinese, Italian, Russian.
std::array<MsgTable, G3D_MSG_TABLES> tables = {{
    {g3d_msg_en_tsv, &g3d_msg_en_tsv_size, g3d_msg_en_pool, offsets[0].data(), G3D_MSG_ROWS},
    {g3d_msg_es_tsv, &g3d_msg_es_tsv_size, g3d_msg_es_pool, offsets[1].data(), G3D_MSG_ROWS},
    {g3d_msg_de_tsv, &g3d_msg_de_tsv_size, g3d_msg_de_pool, offsets[2].data(), G3D_MSG_ROWS},
    {g3d_msg_fr_tsv, &g3d_msg_fr_tsv_size, g3d_msg_fr_pool, offsets[3].data(), G3D_MSG_ROWS},
    {g3d_msg_pt_tsv, &g3d_msg_pt_tsv_size, g3d_msg_pt_pool, offsets[4].data(), G3D_MSG_ROWS},
    {g3d_msg_zh_tsv, &g3d_msg_zh_tsv_size, g3d_msg_zh_pool, offsets[5].data(), G3D_MSG_ROWS},
    {g3d_msg_it_tsv, &g3d_msg_it_tsv_size, g3d_msg_it_pool, offsets[6].data(), G3D_MSG_ROWS},
    {g3d_msg_ru_tsv, &g3d_msg_ru_tsv_size, g3d_msg_ru_pool, offsets[7].data(), G3D_MSG_ROWS},
}};

}  // namespace

const uint8_t* graph3d_message_row(int table, int row) {
    if (table < 0 || table >= G3D_MSG_TABLES) return nullptr;
    return msg_table_text(tables[static_cast<size_t>(table)], row);
}
