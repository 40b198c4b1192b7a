// The writer of built expression texts.
#include "apps/graph3d/model/graph3d_text_out.h"

#include <cstring>
#include <span>

#include "apps/graph3d/model/graph3d_text.h"
#include "eval/value_text.h"
#include "storage/graph/graph_numbers.h"

// Builds an expression text by appending to the caller's buffer, with every piece passing through
// the single-byte put, the one place that checks the room. Construction clears all G3D_TEXT_ROOM
// bytes, and those zeros terminate the text after each append.
Graph3dTextOut::Graph3dTextOut(uint8_t* text) : text_(text) {
    std::memset(text_, 0, G3D_TEXT_ROOM);
}

void Graph3dTextOut::put(uint8_t b) {
    // The last index written is 1022, so byte 1023 stays zero. Bytes are dropped singly, so a full
    // buffer can end inside a piece.
    if (n_ + 1 < G3D_TEXT_ROOM) text_[n_++] = b;
}

void Graph3dTextOut::put(std::initializer_list<uint8_t> bytes) {
    for (const uint8_t b : bytes) put(b);
}

void Graph3dTextOut::text(const uint8_t* t) {
    for (; t != nullptr && *t != 0; ++t) put(*t);
}

void Graph3dTextOut::number(const BcdNumber& v) {
    CalcValue value{};
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    char out[VALUE_TEXT_SIZE] = {};
    value_to_text_plain(value, std::span<char, VALUE_TEXT_SIZE>(out));
    text(reinterpret_cast<const uint8_t*>(out));
}

void Graph3dTextOut::plus_term(const BcdNumber& v) {
    if (!gnum_is_zero(v)) plus_bracket(v);
}

void Graph3dTextOut::plus_bracket(const BcdNumber& v) {
    // The brackets keep a negative number's sign apart from the plus: -3 is added as +(-3).
    put({G3D_TOK_PLUS, G3D_TOK_OPEN});
    number(v);
    put(G3D_TOK_CLOSE);
}

void Graph3dTextOut::separator() {
    put(G3D_SEPARATOR);
}
