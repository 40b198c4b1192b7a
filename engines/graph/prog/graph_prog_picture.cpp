// StoPict and RclPict of programs: the graph screen saved as picture memory n or as a named
// picture file, and such a picture drawn into the drawing plane (see graph_prog.h).
#include <cstring>

#include "base/display.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/token_cursor.h"
#include "storage/files/fls_folder.h"
#include "sysui/capture.h"
#include "value/value.h"

namespace {

enum : uint16_t {
    TOKEN_STO_PICT = 0xF793,
};

// A picture of the whole screen in full colour.
uint8_t picture_buffer[DISP_WIDTH * DISP_HEIGHT * 2];

// The palette code of a full-colour pixel, or 15 (nothing) for white and colours of no code.
uint8_t code_of(uint16_t colour) {
    if (colour == 0xFFFF) return GRAPH_TRANSPARENT;
    for (uint8_t code = 0; code < GRAPH_TRANSPARENT; ++code) {
        if (disp_palette[code] == colour) return code;
    }
    return GRAPH_TRANSPARENT;
}

// The picture's drawn pixels into the drawing plane, inside the graph area.
void draw_picture(const GraphPictureRecord& record, uint8_t* plane) {
    const int32_t rows = record.height < GRAPH_PLANE_HEIGHT ? record.height : GRAPH_PLANE_HEIGHT;
    const int32_t columns = record.width < GRAPH_PLANE_WIDTH ? record.width : GRAPH_PLANE_WIDTH;
    for (int32_t r = GRAPH_FIRST_ROW; r <= GRAPH_LAST_ROW && r < rows; ++r) {
        for (int32_t c = GRAPH_FIRST_COLUMN; c <= GRAPH_LAST_COLUMN && c < columns; ++c) {
            uint8_t code = GRAPH_TRANSPARENT;
            if (record.kind == 2) {
                const uint8_t* p = record.data + (r * record.width + c) * 2;
                code = code_of(static_cast<uint16_t>(p[0] << 8 | p[1]));
            } else {
                const uint8_t b = record.data[r * ((record.width + 1) / 2) + c / 2];
                code = (c & 1) == 0 ? b >> 4 : b & 0x0F;
            }
            if (code == GRAPH_TRANSPARENT) continue;
            uint8_t& byte = plane[r * GRAPH_PLANE_ROW_BYTES + c / 2];
            byte = (c & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                                : static_cast<uint8_t>((byte & 0xF0) | code);
        }
    }
}

}  // namespace

int graph_prog_picture_command(uint16_t command, GraphContext& ctx, const uint8_t*& cursor,
                               uint8_t* token, CalcValue& result, const GraphProgReaders& readers) {
    tok_next(cursor, token);
    FlsChar path[FLS_PATH_BUFFER] = {};
    const bool named = token[0] == TOK_QUOTE;
    int32_t n = 0;
    int code = 0;
    if (named) {
        if (readers.picture_name == nullptr || readers.make_folders == nullptr) {
            return graph_prog_fail(result, CALC_ERR_SYNTAX);
        }
        code = readers.picture_name(cursor, token, path);
    } else {
        code = graph_prog_int_arg(cursor, token, GRAPH_PICTURE_MEMORIES, n);
    }
    if (code != 0) return graph_prog_fail(result, code);
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    if (command == TOKEN_STO_PICT && named) {
        code = readers.make_folders(path);
        if (code != 0) return graph_prog_fail(result, code);
        graph_redraw(ctx);
        int kept = 0;
        code = graph_picture_save(path, ctx.plane, &kept, graph_picture_options(ctx));
        // A declined replacement or a read-only file: nothing is written, and the program goes on.
        if (code != 0 && code != CALC_ERR_PROTECTED) return graph_prog_fail(result, code);
    } else if (command == TOKEN_STO_PICT) {
        // The folder of the picture memories is made when missing.
        if (capture_make_folder(CAPTURE_KIND_PICTURE) == 0) {
            return graph_prog_fail(result, CALC_ERR_STORAGE_FULL);
        }
        graph_redraw(ctx);
        code = graph_picture_memory_store(n, ctx.plane, graph_picture_options(ctx));
        // Declined or read-only: nothing is written, and the program goes on.
        if (code != 0 && code != GRAPH_PICTURE_NOT_WRITTEN && code != CALC_ERR_PROTECTED) {
            return graph_prog_fail(result, code);
        }
    } else {
        if (!named) graph_picture_memory_path(n, path);
        FlsFileInfo info{};
        // A missing picture is no error: nothing is drawn.
        if (fls_stat(path, &info) >= 0 && info.type_word != FLS_TYPE_FOLDER) {
            GraphPictureRecord record{picture_buffer, sizeof picture_buffer, 0, 0, 0, 0, 0};
            code = graph_picture_file_show(path, record);
            if (code != 0) return graph_prog_fail(result, code);
            draw_picture(record, ctx.plane);
        }
    }
    graph_redraw(ctx);
    graph_prog_plain_end();
    return 1;
}
