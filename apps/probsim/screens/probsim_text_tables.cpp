// The texts of the probability simulation in its eight tables (see probsim_text.h), embedded at
// build time from texts/probsim_texts_<code>.tsv; each is parsed on its first lookup.
#include <array>
#include <cstdint>

#include "apps/probsim/screens/probsim_text.h"
#include "sysui/messages.h"

#define PROB_TABLE_DATA(name)              \
    extern const uint8_t name##_tsv[];     \
    extern const uint32_t name##_tsv_size; \
    extern uint8_t name##_pool[];
PROB_TABLE_DATA(prob_text_en)
PROB_TABLE_DATA(prob_text_es)
PROB_TABLE_DATA(prob_text_de)
PROB_TABLE_DATA(prob_text_fr)
PROB_TABLE_DATA(prob_text_pt)
PROB_TABLE_DATA(prob_text_zh)
PROB_TABLE_DATA(prob_text_it)
PROB_TABLE_DATA(prob_text_ru)
#undef PROB_TABLE_DATA

namespace {

std::array<std::array<uint32_t, PROB_TEXT_COUNT>, PROB_TEXT_TABLES> offsets;

// In ProbTextTable order.
std::array<MsgTable, PROB_TEXT_TABLES> tables = {{
    {prob_text_en_tsv, &prob_text_en_tsv_size, prob_text_en_pool, offsets[0].data(),
     PROB_TEXT_COUNT},
    {prob_text_es_tsv, &prob_text_es_tsv_size, prob_text_es_pool, offsets[1].data(),
     PROB_TEXT_COUNT},
    {prob_text_de_tsv, &prob_text_de_tsv_size, prob_text_de_pool, offsets[2].data(),
     PROB_TEXT_COUNT},
    {prob_text_fr_tsv, &prob_text_fr_tsv_size, prob_text_fr_pool, offsets[3].data(),
     PROB_TEXT_COUNT},
    {prob_text_pt_tsv, &prob_text_pt_tsv_size, prob_text_pt_pool, offsets[4].data(),
     PROB_TEXT_COUNT},
    {prob_text_zh_tsv, &prob_text_zh_tsv_size, prob_text_zh_pool, offsets[5].data(),
     PROB_TEXT_COUNT},
    {prob_text_it_tsv, &prob_text_it_tsv_size, prob_text_it_pool, offsets[6].data(),
     PROB_TEXT_COUNT},
    {prob_text_ru_tsv, &prob_text_ru_tsv_size, prob_text_ru_pool, offsets[7].data(),
     PROB_TEXT_COUNT},
}};

}  // namespace

const char* probsim_text_entry(ProbTextTable table, int index) {
    if (table < 0 || table >= PROB_TEXT_TABLES) return nullptr;
    return reinterpret_cast<const char*>(msg_table_text(tables[static_cast<size_t>(table)], index));
}
