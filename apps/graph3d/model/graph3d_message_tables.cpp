// The 3D graph's message tables, embedded at build time from texts/graph3d_messages_<code>.tsv
// (see graph3d_message_tables.h); each is parsed on its first lookup.
#include "apps/graph3d/model/graph3d_message_tables.h"

#include <array>
#include <cstdint>

#include "sysui/messages.h"

MSG_EMBEDDED_TSV(g3d_msg_en);
MSG_EMBEDDED_TSV(g3d_msg_es);
MSG_EMBEDDED_TSV(g3d_msg_de);
MSG_EMBEDDED_TSV(g3d_msg_fr);
MSG_EMBEDDED_TSV(g3d_msg_pt);
MSG_EMBEDDED_TSV(g3d_msg_zh);
MSG_EMBEDDED_TSV(g3d_msg_it);
MSG_EMBEDDED_TSV(g3d_msg_ru);

namespace {

std::array<std::array<uint32_t, G3D_MSG_ROWS>, G3D_MSG_TABLES> offsets;

// In the tables' order: English, Spanish, German, French, Portuguese, Chinese, Italian, Russian.
std::array<MsgTable, G3D_MSG_TABLES> tables = {{
    MSG_EMBEDDED_TABLE(g3d_msg_en, offsets[0].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_es, offsets[1].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_de, offsets[2].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_fr, offsets[3].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_pt, offsets[4].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_zh, offsets[5].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_it, offsets[6].data(), G3D_MSG_ROWS),
    MSG_EMBEDDED_TABLE(g3d_msg_ru, offsets[7].data(), G3D_MSG_ROWS),
}};

}  // namespace

const uint8_t* graph3d_message_row(int table, int row) {
    if (table < 0 || table >= G3D_MSG_TABLES) return nullptr;
    return msg_table_text(tables[static_cast<size_t>(table)], row);
}

Graph3dMessageFile graph3d_message_file(int table) {
    if (table < 0 || table >= G3D_MSG_TABLES) return {nullptr, 0};
    const MsgTable& t = tables[static_cast<size_t>(table)];
    return {t.data, *t.size};
}
