// The compiled-file loader.
#include "python/core/front/pyvm_bpy.h"

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/front/pyvm_verify.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Never returns, and callers rely on that: uint() ends with this call instead of a return, and
// object() uses it for its default case.
[[noreturn]] void refuse(const char* reason) {
    pyvm_raise_fmt(pyvm_exc.ValueError, "invalid .bpy file: %s", reason);
}

struct Loader {
    PyVmReader reader;

    uint8_t byte() {
        // A negative result from the reader means there is no further byte. Every read of the
        // loader goes through here, so a truncated file is refused wherever it stops.
        int32_t b = pyvm_slot<PyVmReadByteFn>(reader.read_byte)(reader.data);
        if (b < 0) refuse("ends early");
        return static_cast<uint8_t>(b);
    }

    // Builds the number from 7-bit groups, the most significant first: 0x82 0x03 gives (2 << 7) |
    // 3 = 259. A fifth byte that still has bit 7 set is refused, which bounds the loop.
    uint32_t uint() {
        uint32_t v = 0;
        for (int groups = 0; groups < 5; ++groups) {
            uint8_t b = byte();
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return v;
        }
        refuse("number too long");
    }

    void bytes(uint8_t* out, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) out[i] = byte();
    }

    // A string record, interned.
    uint32_t string() {
        uint32_t len = uint();
        // Must precede the read, because text holds only PYVM_ISTR_MAX_LEN bytes.
        if (len > PYVM_ISTR_MAX_LEN) refuse("name too long");
        uint8_t text[PYVM_ISTR_MAX_LEN];
        bytes(text, len);
        return pyvm_istr_intern(len, text);
    }

    PyVmObj object() {
        uint8_t type = byte();
        // Ellipsis has no length or bytes after its type, so it must return before uint() would
        // consume part of the next record.
        if (type == 'e') return pyvm_ellipsis;
        uint32_t len = uint();
        // The length comes from the file, so it is bounded before a buffer of that size is
        // requested.
        if (len > PYVM_HEAP_SIZE) refuse("object too long");
        PyVmVstr text;
        pyvm_vstr_init_len(&text, len);
        bytes(pyvm_vstr_bytes(&text), len);
        const char* chars = reinterpret_cast<const char*>(pyvm_vstr_bytes(&text));
        PyVmObj obj;
        // Strings and bytes are built from the buffer and return at once. The number cases only
        // parse its text, so they break out to the pyvm_vstr_free below.
        switch (type) {
            case 's':
                return pyvm_str_new_from_vstr(pyvm_type_str, &text);
            case 'b':
                return pyvm_str_new_from_vstr(pyvm_type_bytes, &text);
            case 'i':
                obj = pyvm_parse_int(chars, len, 10, nullptr);
                break;
            case 'f':
                obj = pyvm_parse_number(chars, len, false, false, nullptr);
                break;
            case 'c':
                obj = pyvm_parse_number(chars, len, true, false, nullptr);
                break;
            default:
                refuse("object type");
        }
        pyvm_vstr_free(&text);
        return obj;
    }

    PyVmObj raw_code(uint32_t nesting) {
        // Each level of nesting is a recursive call. The fixed limit refuses deep files with a
        // ValueError, and pyvm_stack_check also covers a stack that was already well used on
        // entry.
        if (nesting > PYVM_BPY_MAX_NESTING) refuse("nested too deep");
        pyvm_stack_check();
        uint32_t len = uint();
        if (len == 0 || len > PYVM_RAW_CODE_MAX_LEN || len > PYVM_HEAP_SIZE) refuse("code size");
        auto* code = static_cast<uint8_t*>(pyvm_alloc(len));
        bytes(code, len);
        PyVmCodeInfo info;
        // From here on, info's offsets are known to lie within the block, so the name fields can
        // be written without further tests.
        if (!pyvm_code_info_bounded(code, len, &info)) refuse("prelude");
        // The simple name and file name go into fields 8 and 9.
        uint32_t ids[2] = {string(), string()};
        // Both names were read in file order, as a braced list is evaluated left to right. The
        // four id bytes end where the line table starts: with one-byte sizes it starts at 11, so
        // the ids go to 7-8 and 9-10, low byte first.
        for (int i = 0; i < 2; ++i) {
            if (ids[i] > 0xFFFF) refuse("too many names");
            code[info.line_table - 4 + 2 * i] = static_cast<uint8_t>(ids[i]);
            code[info.line_table - 3 + 2 * i] = static_cast<uint8_t>(ids[i] >> 8);
        }
        uint32_t at = info.bytecode;
        while (at < len && code[at] != PYVM_CELL_LIST_END) ++at;
        if (at >= len) refuse("cell list");
        // Starts just after the cell list's end marker. The string records follow the code block
        // in the file in instruction order, so this walk must take exactly one per Q operand or
        // every later record would be misread.
        for (++at; at < len;) {
            uint32_t size = pyvm_instruction_size(code + at, code + len);
            if (size == 0) refuse("instruction past the end");
            if (pyvm_opcode_format(code[at]) == PYVM_OPF_QSTR) {
                uint32_t id = string();
                if (id > 0xFFFF) refuse("too many names");
                // The operand lies inside the block, because a nonzero size for this format covers
                // the opcode and both id bytes.
                code[at + 1] = static_cast<uint8_t>(id);
                code[at + 2] = static_cast<uint8_t>(id >> 8);
            }
            at += size;
        }
        uint32_t n_objects = uint();
        uint32_t n_raw = uint();
        // These limits also keep 4 * words small: at most 510 + 65535 + 65535 = 131580 words.
        if (n_objects > 0xFFFF || n_raw > 0xFFFF) refuse("constant counts");
        uint32_t n_params = uint32_t{info.n_pos} + info.n_kwonly;
        uint32_t words = n_params + n_objects + n_raw;
        // The table holds parameter names, then objects, then nested raw codes, the same order as
        // their records in the file.
        auto* table = words == 0 ? nullptr : static_cast<PyVmObj*>(pyvm_alloc(4 * words));
        for (uint32_t i = 0; i < n_params; ++i) table[i] = pyvm_istr_word(string());
        for (uint32_t i = 0; i < n_objects; ++i) table[n_params + i] = object();
        for (uint32_t i = 0; i < n_raw; ++i) {
            table[n_params + n_objects + i] = raw_code(nesting + 1);
        }
        PyVmObj rc = pyvm_raw_code_new();
        pyvm_raw_code_set_bytecode(rc, info.scope_flags & 0x7F, pyvm_heap_word(code), len,
                                   table == nullptr ? PYVM_NULL : pyvm_heap_word(table), n_objects,
                                   n_raw);
        return rc;
    }
};

}  // namespace

PyVmObj pyvm_load_bpy(PyVmReader reader) {
    Loader loader{reader};
    uint8_t header[4];
    loader.bytes(header, 4);
    // The header is tested before anything else is read, since the rest only has meaning in this
    // version of the format.
    if (header[0] != PYVM_BPY_MAGIC || header[1] != PYVM_BPY_VERSION || header[2] != 0 ||
        header[3] > PYVM_BPY_SMALL_INT_BITS) {
        pyvm_raise_msg(pyvm_exc.ValueError, "incompatible .bpy file");
    }
    PyVmObj module = loader.raw_code(0);
    // Verification runs once the whole tree is loaded. Either step raising leaves the function
    // before the reader is closed.
    pyvm_verify_raw_code(module);
    pyvm_slot<PyVmReaderCloseFn>(reader.close)(reader.data);
    return module;
}
