// The writer of the 3D graph's built expression texts: pieces appended one after the other into
// a caller's buffer of G3D_TEXT_ROOM bytes (zero-filled on construction), numbers written as the
// text that the evaluator reads back to the same value. What does not fit is dropped; the last
// byte always stays the terminator. The template analysis and the cross-section curves write
// their texts through it. Calculator thread only (number texts follow the display settings).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "number/number_forms.h"

constexpr uint32_t G3D_TEXT_ROOM = 1024;

// Tokens of the built texts.
enum Graph3dTextToken : uint8_t {
    G3D_TOK_SIN = 0x81,
    G3D_TOK_COS = 0x82,
    G3D_TOK_PLUS = 0x89,
    G3D_TOK_ABS = 0x97,
    G3D_TOK_MINUS = 0x99,
    G3D_TOK_SINH = 0xA1,
    G3D_TOK_COSH = 0xA2,
    G3D_TOK_TIMES = 0xA9,
    G3D_TOK_OPEN = 0x28,
    G3D_TOK_CLOSE = 0x29,
    G3D_TOK_S = 0x53,
    G3D_TOK_T = 0x54,
};

class Graph3dTextOut {
  public:
    explicit Graph3dTextOut(uint8_t* text);
    void put(uint8_t b);
    void put(std::initializer_list<uint8_t> bytes);
    // A calculator text up to its terminator (nothing for null).
    void text(const uint8_t* t);
    // «v»: the number's plain text.
    void number(const BcdNumber& v);
    // [+(«v»)]: left out when v is zero.
    void plus_term(const BcdNumber& v);
    // +(«v»), always written.
    void plus_bracket(const BcdNumber& v);
    void separator();

  private:
    uint8_t* text_;
    uint32_t n_ = 0;
};
