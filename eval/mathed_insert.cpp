// Token and template insertion of the math input editor (see mathed_insert.h).
#include "eval/mathed_insert.h"

#include <cstring>

#include "base/system_state.h"
#include "eval/mathed_text.h"

namespace {

// The wrap request in the insert-mode byte.
constexpr uint8_t WRAP_REQUESTED = 1;
constexpr uint8_t WRAP_NONE = 2;

// Bytes of the skeleton beyond the head that the room check reserves, by kind (0-5); the sum
// reserves more.
constexpr int RESERVE[6] = {5, 6, 8, 7, 13, 3};
constexpr int RESERVE_SUM = 10;

constexpr int MATRIX_MAX = 6;

// A growing piece of natural text with its colours.
struct Piece {
    uint8_t* text;
    uint8_t* colours;
    int length;
    uint8_t attr;  // the colour of new bytes

    void byte(uint8_t b) {
        if (length >= MATHED_TEXT_MAX) return;
        text[length] = b;
        colours[length] = attr;
        ++length;
    }
    void token(int code) {
        if (code > 0xFF) byte(static_cast<uint8_t>(code >> 8));
        byte(static_cast<uint8_t>(code));
    }
    // Copies bytes of the old text with their colours.
    void copy(const uint8_t* from_text, const uint8_t* from_colours, int count) {
        for (int i = 0; i < count && length < MATHED_TEXT_MAX; ++i) {
            text[length] = from_text[i];
            colours[length] = from_colours != nullptr ? from_colours[i] : attr;
            ++length;
        }
    }
};

// Slot contents: a run of old bytes, or a placeholder when empty. Old text that begins with a
// power head gets a placeholder for its base.
void slot_contents(Piece& piece, const uint8_t* text, const uint8_t* colours, int count) {
    if (count <= 0) {
        piece.byte(MATHED_PLACEHOLDER);
        return;
    }
    if (mathed_template_index(text) == TPL_POWER) piece.byte(MATHED_PLACEHOLDER);
    piece.copy(text, colours, count);
}

// The kind of template that a key builds (the square, cube-root and reciprocal keys build a
// power and an x-th root), or -1.
int kind_built_by(int key) {
    if (key == MATHED_KEY_SQUARE || key == MATHED_KEY_RECIPROCAL) return 5;
    if (key == MATHED_KEY_CUBE_ROOT) return 2;
    const int index = mathed_template_of_code(static_cast<uint16_t>(key));
    return index == MATHED_NO_TEMPLATE ? -1 : mathed_kind_of_index(index);
}

bool is_power_head_at(const uint8_t* p) {
    return mathed_template_index(p) == TPL_POWER;
}

bool refuse() {
    mathed_state.last_key = 0;
    return false;
}

// What one insertion replaces and puts in its place.
struct Edit {
    int start;    // first replaced byte of the old text
    int removed;  // old bytes replaced
    int advance;  // cursor offset from start after the insertion
};

// Builds the template for key into piece. Answers false when refused.
bool build_template(int key, int kind, const uint8_t* text, const uint8_t* colours,
                    bool wrap_request, Piece& piece, Edit& edit) {
    const int cursor = mathed_state.cursor;
    const uint8_t* at = text + cursor;
    int wrapped = 0;
    // The square and reciprocal keys fill their exponent themselves, and a matrix has no slot
    // for the operand: they wrap nothing, so the operand after the cursor stays where it is.
    const bool takes_wrap = key != MATHED_KEY_SQUARE && key != MATHED_KEY_RECIPROCAL && kind <= 5;
    if (wrap_request && takes_wrap) {
        wrapped = mathed_operand_length(at, false, true, false);
    } else if (!wrap_request && (key == MATHED_HEAD_POWER || key == MATHED_HEAD_XROOT ||
                                 key == MATHED_HEAD_FRACTION || key == MATHED_HEAD_MIXED)) {
        wrapped = mathed_operand_length(at, false, false, false);
    }

    int advance = 0;
    if (key == MATHED_KEY_SQUARE) {
        advance = 4;
    } else if (key == MATHED_KEY_RECIPROCAL) {
        advance = 5;
    } else if (key == MATHED_KEY_CUBE_ROOT) {
        advance = 6;
    } else if (kind == 4) {
        advance = 5;
    } else if (kind == 7) {
        advance = 4;
    } else if (kind == 0 || kind == 2 || key > 0xFF) {
        advance = 3;
    } else {
        advance = 2;
    }

    const bool base_missing = kind == 5 && mathed_prev_token_open(text, at);
    if (base_missing) advance = 0;
    const int reserve = key == MATHED_HEAD_SUM ? RESERVE_SUM : kind <= 5 ? RESERVE[kind] : 0;
    const int on_power = is_power_head_at(at) ? 1 : 0;
    if (kind <= 5 && reserve + (base_missing ? 1 : 0) + on_power + wrapped > MATHED_TEXT_MAX) {
        return refuse();
    }

    // Kinds 2 and 4 take the operand before the cursor into their first slot.
    int taken = 0;
    int start = cursor;
    if ((kind == 2 || kind == 4) && key != MATHED_KEY_CUBE_ROOT && mathed_ends_operand(text, at)) {
        start = static_cast<int>(mathed_operand_before(text, at) - text);
        taken = cursor - start;
        if (taken <= 0) return refuse();
        const int taken_power = is_power_head_at(text + start) ? 1 : 0;
        if (reserve + taken + taken_power + wrapped > MATHED_TEXT_MAX) return refuse();
        advance += taken + 2 + taken_power;
    }

    const uint8_t* wrap_text = at;
    const uint8_t* wrap_colours = colours != nullptr ? colours + cursor : nullptr;
    const uint8_t* take_text = text + start;
    const uint8_t* take_colours = colours != nullptr ? colours + start : nullptr;
    auto wrapped_slot = [&] { slot_contents(piece, wrap_text, wrap_colours, wrapped); };

    if (base_missing) {
        piece.byte(MATHED_PLACEHOLDER);
    }
    switch (kind) {
        case 0:
            piece.token(key);
            piece.byte(MATHED_BODY_OPEN);
            piece.byte(MATHED_SLOT_OPEN);
            wrapped_slot();
            piece.byte(MATHED_SLOT_CLOSE);
            piece.byte(MATHED_BODY_CLOSE);
            break;
        case 1:
        case 3: {
            const int slots = kind == 1 ? 2 : key == MATHED_HEAD_SUM ? 4 : 3;
            // logab( wraps into its argument, the others into their first slot.
            const int wrap_slot = key == MATHED_HEAD_LOGAB ? 1 : 0;
            piece.token(key);
            piece.byte(MATHED_SLOT_OPEN);
            for (int s = 0; s < slots; ++s) {
                if (s > 0) piece.byte(MATHED_SLOT_SEP);
                if (s == wrap_slot) {
                    wrapped_slot();
                } else {
                    piece.byte(MATHED_PLACEHOLDER);
                }
            }
            piece.byte(MATHED_SLOT_CLOSE);
            break;
        }
        case 2: {
            piece.token(key == MATHED_KEY_CUBE_ROOT ? MATHED_HEAD_XROOT : key);
            piece.byte(MATHED_BODY_OPEN);
            piece.byte(MATHED_SLOT_OPEN);
            if (key == MATHED_KEY_CUBE_ROOT) {
                piece.byte('3');
            } else {
                slot_contents(piece, take_text, take_colours, taken);
            }
            piece.byte(MATHED_SLOT_CLOSE);
            piece.byte(MATHED_SLOT_OPEN);
            wrapped_slot();
            piece.byte(MATHED_SLOT_CLOSE);
            piece.byte(MATHED_BODY_CLOSE);
            break;
        }
        case 4: {
            piece.token(key);
            piece.byte(MATHED_MIXED_MARK);
            piece.byte(MATHED_BODY_OPEN);
            piece.byte(MATHED_SLOT_OPEN);
            slot_contents(piece, take_text, take_colours, taken);
            piece.byte(MATHED_SLOT_CLOSE);
            piece.byte(MATHED_SLOT_OPEN);
            if (taken > 0) {
                wrapped_slot();
            } else {
                piece.byte(MATHED_PLACEHOLDER);
            }
            piece.byte(MATHED_SLOT_CLOSE);
            piece.byte(MATHED_SLOT_OPEN);
            if (taken > 0) {
                piece.byte(MATHED_PLACEHOLDER);
            } else {
                wrapped_slot();
            }
            piece.byte(MATHED_SLOT_CLOSE);
            piece.byte(MATHED_BODY_CLOSE);
            break;
        }
        case 5:
            piece.token(MATHED_HEAD_POWER);
            piece.byte(MATHED_SLOT_OPEN);
            if (key == MATHED_KEY_SQUARE) {
                piece.byte('2');
            } else if (key == MATHED_KEY_RECIPROCAL) {
                piece.byte(TOK_NEGATE);
                piece.byte('1');
            } else {
                wrapped_slot();
            }
            piece.byte(MATHED_SLOT_CLOSE);
            break;
        case 7: {
            const int rows = mathed_state.matrix_dims & 0xFF;
            const int columns = mathed_state.matrix_dims >> 8;
            if (rows < 1 || rows > MATRIX_MAX || columns < 1 || columns > MATRIX_MAX) {
                return refuse();
            }
            piece.token(key);
            piece.byte(MATHED_MATRIX_OPEN);
            for (int r = 0; r < rows; ++r) {
                piece.byte(MATHED_MATRIX_OPEN);
                for (int c = 0; c < columns; ++c) {
                    if (c > 0) piece.byte(MATHED_SLOT_SEP);
                    piece.byte(MATHED_PLACEHOLDER);
                }
                piece.byte(MATHED_MATRIX_CLOSE);
            }
            piece.byte(MATHED_MATRIX_CLOSE);
            break;
        }
        default:
            return refuse();  // the list template is never built by a key
    }
    edit.start = start;
    edit.removed = taken + wrapped;
    edit.advance = advance;
    return true;
}

}  // namespace

void mathed_insert_token(const MathInsertRequest& request) {
    MathEditState& s = mathed_state;
    uint8_t* const text = s.text;
    uint8_t* const colours = s.colour;
    const int length = mathed_text_length(text);
    if (s.cursor > length) s.cursor = static_cast<uint16_t>(length);
    const int cursor = s.cursor;

    // 1. Colours: new bytes take the colour of what they follow.
    if (length == 0 && colours != nullptr)
        std::memset(colours, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
    uint8_t attr = MATHED_ATTR_DEFAULT;
    if (s.colour_on != 0 && colours != nullptr) {
        const uint8_t* prev = mathed_token_before(text, text + cursor);
        if (prev != nullptr) attr = colours[prev - text];
    }
    std::memset(request.new_colours, attr, MATHED_TEXT_BYTES);

    // 2. The wrap request is consumed.
    const bool wrap_request = system_state.insert_mode == WRAP_REQUESTED;
    system_state.insert_mode = WRAP_NONE;

    // 3. The token.
    const int key = request.key;
    Piece piece{request.new_text, request.new_colours, 0, attr};
    uint8_t token[3] = {static_cast<uint8_t>(key > 0xFF ? key >> 8 : key),
                        static_cast<uint8_t>(key > 0xFF ? key & 0xFF : 0), 0};
    bool build = request.template_flag != 0 && mathed_token_class_raw(token) == MC_HEAD;

    // 4. Undo snapshot.
    if (s.undo_text != nullptr) std::memcpy(s.undo_text, text, MATHED_TEXT_BYTES);
    if (s.undo_colours != nullptr && colours != nullptr) {
        std::memcpy(s.undo_colours, colours, MATHED_TEXT_BYTES);
    }
    s.undo_colour_on = s.colour_on;
    s.undo_cursor = static_cast<uint16_t>(cursor);
    s.last_key = static_cast<uint32_t>(key);

    const uint8_t* at = text + cursor;
    Edit edit{cursor, 0, 0};
    if (build) {
        const int kind = kind_built_by(key);
        if (kind < 0 || !build_template(key, kind, text, s.colour_on != 0 ? colours : nullptr,
                                        wrap_request, piece, edit)) {
            s.last_key = 0;
            return;
        }
    } else {
        piece.token(key);
        edit.advance = piece.length;
        const bool on_power = is_power_head_at(at);
        const bool on_base = at[0] == MATHED_PLACEHOLDER && is_power_head_at(at + 1);
        // The token's class as it will stand: before the power head it is typed at, not before
        // whatever a former insertion left in the work buffer (a head is verified by the byte
        // after it).
        uint8_t typed[4] = {};
        std::memcpy(typed, request.new_text, static_cast<size_t>(piece.length));
        typed[piece.length] = at[0];
        const int c = mathed_token_class(typed);
        const bool opens = c == MC_SLOT_OPEN || c == MC_SEPARATOR || c == MC_PAREN_OPEN ||
                           c == MC_FUNCTION || c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN ||
                           c == MC_LIST_OPEN || c == MC_MATRIX_OPEN || c >= MC_STATEMENT;
        if ((on_power || on_base) && opens) piece.byte(MATHED_PLACEHOLDER);
    }

    // 7. A placeholder under the cursor is replaced when nothing was wrapped.
    if (edit.removed == 0 && edit.start == cursor && at[0] == MATHED_PLACEHOLDER) {
        edit.removed = 1;
    }
    const int growth = piece.length - edit.removed;
    if (length + growth >= MATHED_TEXT_BYTES || piece.length >= MATHED_TEXT_MAX) {
        s.last_key = 0;
        return;
    }

    // 8. Move the tail and copy the new bytes in.
    const int tail_from = edit.start + edit.removed;
    const int tail = length - tail_from + 1;  // with the terminator
    std::memmove(text + edit.start + piece.length, text + tail_from, static_cast<size_t>(tail));
    std::memcpy(text + edit.start, piece.text, static_cast<size_t>(piece.length));
    if (s.colour_on != 0 && colours != nullptr) {
        std::memmove(colours + edit.start + piece.length, colours + tail_from,
                     static_cast<size_t>(tail));
        std::memcpy(colours + edit.start, piece.colours, static_cast<size_t>(piece.length));
    }
    text[MATHED_TEXT_MAX] = 0;
    s.cursor = static_cast<uint16_t>(edit.start + edit.advance);
}

namespace {

// Tokens that overwrite mode may replace: the ordinary ones a line reads as text; a
// template's structure stays whole.
bool overwritable(const uint8_t* p) {
    if (p[0] == 0 || p[0] == MATHED_PLACEHOLDER) return false;
    switch (mathed_token_class(p)) {
        case MC_PLAIN:
        case MC_PAREN_OPEN:
        case MC_PAREN_CLOSE:
        case MC_FUNCTION:
        case MC_BRACE_OPEN:
        case MC_BRACE_CLOSE:
        case MC_SQUARE_OPEN:
        case MC_SQUARE_CLOSE:
        case MC_STATEMENT:
        case MC_OPERATOR:
        case MC_PREFIX:
            return true;
        default:
            return false;
    }
}

}  // namespace

void mathed_type_token(const MathInsertRequest& request) {
    MathEditState& s = mathed_state;
    const int key = request.key;
    const uint8_t token[3] = {static_cast<uint8_t>(key > 0xFF ? key >> 8 : key),
                              static_cast<uint8_t>(key > 0xFF ? key & 0xFF : 0), 0};
    const bool head = request.template_flag != 0 && mathed_token_class_raw(token) == MC_HEAD;
    if (system_state.insert_mode != WRAP_REQUESTED || head) {
        mathed_insert_token(request);
        return;
    }
    uint8_t* const text = s.text;
    uint8_t* const colours = s.colour_on != 0 ? s.colour : nullptr;
    const int length = mathed_text_length(text);
    if (s.cursor > length) s.cursor = static_cast<uint16_t>(length);
    const int cursor = s.cursor;
    uint8_t old_text[MATHED_TEXT_BYTES];
    uint8_t old_colours[MATHED_TEXT_BYTES];
    std::memcpy(old_text, text, MATHED_TEXT_BYTES);
    if (colours != nullptr) std::memcpy(old_colours, colours, MATHED_TEXT_BYTES);
    if (overwritable(text + cursor)) {
        const int n = mathed_token_bytes(text + cursor);
        const int tail = length - cursor - n + 1;  // with the terminator
        std::memmove(text + cursor, text + cursor + n, static_cast<size_t>(tail));
        if (colours != nullptr) {
            std::memmove(colours + cursor, colours + cursor + n, static_cast<size_t>(tail));
        }
    }
    system_state.insert_mode = WRAP_NONE;
    mathed_insert_token(request);
    if (s.undo_text != nullptr) std::memcpy(s.undo_text, old_text, MATHED_TEXT_BYTES);
    if (s.undo_colours != nullptr && colours != nullptr) {
        std::memcpy(s.undo_colours, old_colours, MATHED_TEXT_BYTES);
    }
    if (s.last_key == 0) {
        std::memcpy(text, old_text, MATHED_TEXT_BYTES);
        if (colours != nullptr) std::memcpy(colours, old_colours, MATHED_TEXT_BYTES);
        s.cursor = static_cast<uint16_t>(cursor);
    }
}

uint16_t mathed_insert_token_text(uint8_t* text, uint16_t cursor, int key) {
    MathEditRecord record{};
    std::memcpy(record.text, text, MATHED_TEXT_BYTES);
    const MathEditState saved = mathed_state;
    mathed_state_use(record);
    mathed_state.colour_on = 0;
    mathed_state.cursor = cursor;
    mathed_state.undo_text = nullptr;
    mathed_state.undo_colours = nullptr;
    uint8_t new_text[MATHED_TEXT_BYTES];
    uint8_t new_colours[MATHED_TEXT_BYTES];
    mathed_insert_token({key, 1, new_text, new_colours});
    const uint16_t result = mathed_state.last_key != 0 ? mathed_state.cursor : cursor;
    if (mathed_state.last_key != 0) std::memcpy(text, record.text, MATHED_TEXT_BYTES);
    mathed_state = saved;
    return result;
}
