// The texts of the probability simulation in its eight tables (see probsim_text.h), embedded at
// build time from texts/probsim_texts_<code>.tsv; each is parsed on its first lookup.
#include <array>
#include <cstdint>

#include "apps/probsim/screens/probsim_text.h"
#include "sysui/messages.h"

MSG_EMBEDDED_TSV(prob_text_en);
MSG_EMBEDDED_TSV(prob_text_es);
MSG_EMBEDDED_TSV(prob_text_de);
MSG_EMBEDDED_TSV(prob_text_fr);
MSG_EMBEDDED_TSV(prob_text_pt);
MSG_EMBEDDED_TSV(prob_text_zh);
MSG_EMBEDDED_TSV(prob_text_it);
MSG_EMBEDDED_TSV(prob_text_ru);

namespace {

std::array<std::array<uint32_t, PROB_TEXT_COUNT>, PROB_TEXT_TABLES> offsets;

// In ProbTextTable order.
std::array<MsgTable, PROB_TEXT_TABLES> tables = {{
    MSG_EMBEDDED_TABLE(prob_text_en, offsets[0].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_es, offsets[1].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_de, offsets[2].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_fr, offsets[3].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_pt, offsets[4].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_zh, offsets[5].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_it, offsets[6].data(), PROB_TEXT_COUNT),
    MSG_EMBEDDED_TABLE(prob_text_ru, offsets[7].data(), PROB_TEXT_COUNT),
}};

}  // namespace

const char* probsim_text_entry(ProbTextTable table, int index) {
    if (table < 0 || table >= PROB_TEXT_TABLES) return nullptr;
    return reinterpret_cast<const char*>(msg_table_text(tables[static_cast<size_t>(table)], index));
}
