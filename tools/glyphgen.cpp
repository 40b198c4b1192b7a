// Build-time generator of the glyph bitmaps of sysui (glyph_data.cpp).
//
// Every calculator font is rendered here with FreeType from Debian's free fonts: DejaVu for the
// calculator character set (through calc_chars.txt, our table from calculator codes to Unicode)
// and Unifont for the GB and Shift-JIS code-page sets (the code page mapped to Unicode through
// iconv). Glyphs are rendered 1-bit with the fonts' own hinting, so strokes stay one pixel wide
// and sharp at these small sizes. The output is deterministic: same inputs, same bytes.
//
// The fonts' notices and licences, which go with the bitmaps: tools/FONT_NOTICES.txt.
//
// Usage: glyphgen TABLE DEJAVU_DIR UNIFONT_DIR OUTPUT.cpp

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "glyphgen: %s\n", message.c_str());
    std::exit(1);
}

// ---- Character table ---------------------------------------------------------------------

struct CharSpec {
    std::vector<uint32_t> points;  // Unicode characters drawn into the one glyph
    bool bold = false;
    bool small = false;  // drawn at three quarters of the font's size (fonts of 12 pixels up)
};

std::map<uint32_t, CharSpec> read_table(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::map<uint32_t, CharSpec> table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string codes, spec;
        if (!(fields >> codes)) continue;
        if (!(fields >> spec)) fail(path + ":" + std::to_string(number) + ": no character");
        uint32_t first = 0, last = 0;
        const size_t dash = codes.find('-');
        first = static_cast<uint32_t>(std::stoul(codes.substr(0, dash), nullptr, 16));
        last = dash == std::string::npos
                   ? first
                   : static_cast<uint32_t>(std::stoul(codes.substr(dash + 1), nullptr, 16));
        CharSpec base;
        if (spec.rfind("bold:", 0) == 0) {
            base.bold = true;
            spec = spec.substr(5);
        }
        if (spec.rfind("small:", 0) == 0) {
            base.small = true;
            spec = spec.substr(6);
        }
        std::istringstream parts(spec);
        std::string part;
        while (std::getline(parts, part, ',')) {
            if (part.rfind("U+", 0) != 0) fail(path + ":" + std::to_string(number) + ": " + part);
            base.points.push_back(static_cast<uint32_t>(std::stoul(part.substr(2), nullptr, 16)));
        }
        if (last < first || (last != first && base.points.size() != 1))
            fail(path + ":" + std::to_string(number) + ": bad range");
        for (uint32_t code = first; code <= last; ++code) {
            CharSpec spec_for_code = base;
            spec_for_code.points[0] += code - first;
            table[code] = spec_for_code;
        }
    }
    return table;
}

// ---- Rendering -----------------------------------------------------------------------------

// A 1-bit picture with its pen geometry: ink pixels relative to the pen origin on the baseline.
struct Picture {
    int left = 0;  // x of column 0 relative to the pen
    int top = 0;   // rows above the baseline of row 0
    int width = 0;
    int rows = 0;
    int advance = 0;           // pen advance in pixels
    std::vector<uint8_t> ink;  // width * rows, 0 or 1
    bool found = false;
};

class Face {
  public:
    Face(FT_Library library, const std::string& path) {
        if (FT_New_Face(library, path.c_str(), 0, &face_) != 0) fail("cannot open font " + path);
    }
    ~Face() { FT_Done_Face(face_); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool has(uint32_t point) const { return FT_Get_Char_Index(face_, point) != 0; }

    Picture render(uint32_t point, int pixels) {
        Picture picture;
        const FT_UInt index = FT_Get_Char_Index(face_, point);
        if (index == 0) return picture;
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
        // The fonts' own hinting for 1-bit output: stems snap to whole pixels, one pixel wide at
        // the sizes used here.
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return picture;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        picture.found = true;
        picture.left = slot->bitmap_left;
        picture.top = slot->bitmap_top;
        picture.width = static_cast<int>(bitmap.width);
        picture.rows = static_cast<int>(bitmap.rows);
        picture.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        picture.ink.assign(static_cast<size_t>(picture.width * picture.rows), 0);
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t byte = bitmap.buffer[y * bitmap.pitch + x / 8];
                picture.ink[y * picture.width + x] = (byte >> (7 - x % 8)) & 1;
            }
        return picture;
    }

  private:
    FT_Face face_ = nullptr;
};

// A glyph cell under construction.
struct Cell {
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> ink;
    Cell(int w, int r) : width(w), rows(r), ink(static_cast<size_t>(w * r), 0) {}
    void put(int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < rows) ink[y * width + x] = 1;
    }
    // Packs the rows MSB first, ceil(width / 8) bytes a row.
    std::vector<uint8_t> pack() const {
        const int stride = (width + 7) / 8;
        std::vector<uint8_t> out(static_cast<size_t>(stride * rows), 0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                if (ink[y * width + x]) out[y * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
        return out;
    }
};

void ink_bounds(const Picture& p, int* first, int* last) {
    *first = p.width;
    *last = -1;
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.ink[y * p.width + x]) {
                *first = std::min(*first, x);
                *last = std::max(*last, x);
            }
}

// One font style: faces tried in order, a pixel size and a baseline row.
struct Style {
    std::vector<Face*> faces;
    std::vector<Face*> bold_faces;
    int pixels;
    int baseline;  // row of the baseline within the cell
};

// Renders a table entry into picture pieces placed on one pen line. A lone character keeps
// its own advance; several characters are packed by their ink with one column between them.
Picture compose(const Style& style, const CharSpec& spec) {
    const std::vector<Face*>& faces = spec.bold ? style.bold_faces : style.faces;
    // The mini-mini fonts are too small to shrink further.
    const int pixels = spec.small && style.pixels >= 12 ? style.pixels * 3 / 4 : style.pixels;
    std::vector<Picture> pieces;
    for (uint32_t point : spec.points) {
        Picture piece;
        for (Face* face : faces)
            if (face->has(point)) {
                piece = face->render(point, pixels);
                break;
            }
        if (!piece.found) return Picture{};
        pieces.push_back(piece);
    }
    if (pieces.size() == 1) return pieces[0];
    // Lay the pieces out on a canvas wide enough for all of them.
    const int canvas_top = style.pixels * 2, canvas_rows = style.pixels * 4;
    const int canvas_width = style.pixels * 4 * static_cast<int>(pieces.size());
    Picture out;
    out.found = true;
    out.top = canvas_top;
    out.rows = canvas_rows;
    out.width = canvas_width;
    out.ink.assign(static_cast<size_t>(canvas_width * canvas_rows), 0);
    int pen = 0, previous_ink_end = 0, previous_start = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Picture& p = pieces[i];
        int first, last;
        ink_bounds(p, &first, &last);
        const bool combining = spec.points[i] >= 0x300 && spec.points[i] <= 0x36F;
        int origin;  // canvas x of the piece's column 0
        if (combining) {
            origin = previous_start;  // centre the mark over the previous piece's ink
        } else {
            origin = i == 0 ? -first : previous_ink_end + 1 - first;
        }
        if (combining && last >= first) {
            origin =
                previous_start + (previous_ink_end - previous_start - (last - first)) / 2 - first;
        }
        for (int y = 0; y < p.rows; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.ink[y * p.width + x]) {
                    const int cx = origin + x, cy = canvas_top - p.top + y;
                    if (cx >= 0 && cx < canvas_width && cy >= 0 && cy < canvas_rows)
                        out.ink[cy * canvas_width + cx] = 1;
                }
        if (!combining && last >= first) {
            previous_start = origin + first;
            previous_ink_end = origin + last + 1;
            pen = previous_ink_end;
        }
    }
    out.left = 1;
    out.advance = pen + 2;
    return out;
}

// A fixed-width cell: the picture centred by its advance (or by its ink when it is wider).
Cell render_fixed(const Style& style, const CharSpec& spec, int width, int rows) {
    Cell cell(width, rows);
    const Picture p = compose(style, spec);
    if (!p.found) return cell;
    int first, last;
    ink_bounds(p, &first, &last);
    if (last < first) return cell;
    int origin = (width - p.advance) / 2 + p.left;  // cell x of the picture's column 0
    const int ink_left = origin + first, ink_right = origin + last;
    if (ink_left < 0 || ink_right >= width) origin = (width - (last - first + 1)) / 2 - first;
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.ink[y * p.width + x]) cell.put(origin + x, style.baseline - p.top + y);
    return cell;
}

// A proportional glyph: the advance as width (at most max_width), the ink kept inside it.
Cell render_proportional(const Style& style, const CharSpec& spec, int max_width, int rows) {
    const Picture p = compose(style, spec);
    if (!p.found) return Cell(0, rows);
    int first, last;
    ink_bounds(p, &first, &last);
    int width = std::clamp(p.advance, 1, max_width);
    if (last < first) return Cell(width, rows);  // a space
    // Ink starts at column 0 at the earliest and one blank column always follows it, so
    // neighbours never touch.
    const int ink = last - first + 1;
    int origin = std::max(p.left, -first);
    width = std::max(width, origin + last + 2);
    if (width > max_width) {
        width = max_width;
        origin = std::max(0, (width - 1 - ink) / 2) - first;
    }
    Cell cell(width, rows);
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.ink[y * p.width + x]) cell.put(origin + x, style.baseline - p.top + y);
    return cell;
}

// ---- Output --------------------------------------------------------------------------------

class Output {
  public:
    explicit Output(const std::string& path) : path_(path) {}

    void raw(const std::string& text) { text_ += text; }

    // A byte array as a string literal (much faster to compile than a list of numbers); the
    // literal's closing zero makes the array one byte longer than the data.
    void bytes(const std::string& name, const std::vector<uint8_t>& data) {
        text_ += "extern const uint8_t " + name + "[];\nconst uint8_t " + name + "[] =\n\"";
        int column = 0;
        for (uint8_t byte : data) {
            char buffer[8];
            if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"' && byte != '?') {
                buffer[0] = static_cast<char>(byte);
                buffer[1] = 0;
            } else {
                std::snprintf(buffer, sizeof buffer, "\\%03o", byte);
            }
            text_ += buffer;
            column += static_cast<int>(std::strlen(buffer));
            if (column >= 96) {
                text_ += "\"\n\"";
                column = 0;
            }
        }
        text_ += "\";\n\n";
    }

    void index16(const std::string& name, const std::vector<std::pair<uint32_t, int>>& entries) {
        text_ += "extern const GlyphIndex16 " + name + "[];\nconst GlyphIndex16 " + name + "[] = {";
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].first > 0xFFFF) fail(name + ": offset beyond 16 bits");
            text_ += (i % 8 ? " " : "\n    ") + std::string("{") +
                     std::to_string(entries[i].first) + ", " + std::to_string(entries[i].second) +
                     "},";
        }
        text_ += "\n};\n\n";
    }

    void index32(const std::string& name, const std::vector<std::pair<uint32_t, int>>& entries) {
        text_ += "extern const GlyphIndex32 " + name + "[];\nconst GlyphIndex32 " + name + "[] = {";
        for (size_t i = 0; i < entries.size(); ++i)
            text_ += (i % 8 ? " " : "\n    ") + std::string("{") +
                     std::to_string(entries[i].first) + ", " + std::to_string(entries[i].second) +
                     ", 0},";
        text_ += "\n};\n\n";
    }

    void write() {
        std::ofstream out(path_, std::ios::binary);
        out << text_;
        if (!out) fail("cannot write " + path_);
    }

  private:
    std::string path_;
    std::string text_;
};

// A proportional font being collected: bitmap bytes and index entries.
// Offset 0 holds zeros enough for the widest default cell (3 bytes x 24 rows), so a blank
// entry of width 0 drawn at its drawer's default width reads only blank bytes.
struct PropFont {
    std::vector<uint8_t> data = std::vector<uint8_t>(72, 0);
    std::map<std::string, uint32_t> seen;  // identical glyphs share their bytes
    std::pair<uint32_t, int> add(const Cell& cell) {
        if (cell.width == 0) return {0, 0};
        std::vector<uint8_t> packed = cell.pack();
        packed.insert(packed.begin(), static_cast<uint8_t>(cell.width));  // key includes width
        const std::string key(packed.begin(), packed.end());
        auto found = seen.find(key);
        if (found != seen.end()) return {found->second, cell.width};
        const uint32_t offset = static_cast<uint32_t>(data.size());
        data.insert(data.end(), packed.begin() + 1, packed.end());
        seen.emplace(key, offset);
        return {offset, cell.width};
    }
};

const CharSpec* lookup(const std::map<uint32_t, CharSpec>& table, uint32_t code) {
    auto found = table.find(code);
    return found == table.end() ? nullptr : &found->second;
}

// The Unicode character of a code-page character, or 0.
uint32_t codepage_to_unicode(iconv_t converter, uint8_t lead, uint8_t trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    uint32_t out[2] = {0, 0};
    char* in_pointer = in;
    char* out_pointer = reinterpret_cast<char*>(out);
    size_t in_left = 2, out_left = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left) == static_cast<size_t>(-1))
        return 0;
    if (in_left != 0 || out_left != sizeof out - 4) return 0;
    return out[0] < 0x20 ? 0 : out[0];
}

// A code-page glyph: Unifont's 16-pixel design, which is pixel-exact at 16 rows. The 24-row
// size keeps the same crisp design centred in its cell (scaling a bitmap design by 1.5 would
// make strokes uneven).
Cell render_cjk(Face& face, uint32_t point, int width, int rows) {
    Cell cell(width, rows);
    const Picture p = face.render(point, 16);
    if (!p.found) return cell;
    const int x0 = (width - 16) / 2 + (16 - p.advance) / 2 + p.left;
    const int baseline = (rows - 16) / 2 + 14;
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.ink[y * p.width + x]) cell.put(x0 + x, baseline - p.top + y);
    return cell;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) fail("usage: glyphgen TABLE DEJAVU_DIR UNIFONT_DIR OUTPUT.cpp");
    const auto table = read_table(argv[1]);
    const std::string dejavu = std::string(argv[2]) + "/";
    const std::string unifont = std::string(argv[3]) + "/";

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) fail("FreeType does not start");
    {
        Face mono(library, dejavu + "DejaVuSansMono.ttf");
        Face mono_bold(library, dejavu + "DejaVuSansMono-Bold.ttf");
        Face sans(library, dejavu + "DejaVuSans.ttf");
        Face sans_bold(library, dejavu + "DejaVuSans-Bold.ttf");
        Face uni(library, unifont + "unifont.otf");
        Face uni_jp(library, unifont + "unifont_jp.otf");

        Output out(argv[4]);
        out.raw(
            "// Generated by tools/glyphgen from tools/calc_chars.txt, DejaVu and Unifont. Do not "
            "edit.\n#include <cstdint>\n\n#include \"sysui/glyphs.h\"\n\n");

        // ---- Normal font: 18 x 24 cells ----
        // 16 pixels is the largest size at which DejaVu's hinting keeps every stem one pixel wide.
        const Style normal{{&mono, &sans, &uni}, {&mono_bold, &sans_bold, &mono, &uni}, 16, 17};
        std::vector<uint8_t> cells;
        auto add_normal = [&](uint32_t code) {
            const CharSpec* spec = lookup(table, code);
            const Cell cell = spec ? render_fixed(normal, *spec, 18, 24) : Cell(18, 24);
            const auto packed = cell.pack();
            cells.insert(cells.end(), packed.begin(), packed.end());
        };
        for (uint32_t c = 0; c < 256; ++c) add_normal(c);
        for (uint32_t c : {0x7F00u, 0x7F50u, 0x7F53u, 0x7F54u, 0x7FC7u}) add_normal(c);
        for (uint32_t c = 0; c < 256; ++c) add_normal(0xE500 | c);
        for (uint32_t c = 0; c < 256; ++c) add_normal(0xE600 | c);
        for (uint32_t c = 0; c < 0xB0; ++c) add_normal(0xE700 | c);
        add_normal(0);  // the blank cell of the 0xF7 and 0xF9 pages
        out.bytes("g_font_normal_cells", cells);

        // ---- Mini font: 18 rows, up to 16 wide ----
        const Style mini{{&sans, &mono, &uni}, {&sans_bold, &mono_bold, &sans, &uni}, 14, 14};
        PropFont mini_font;
        auto mini_entry = [&](uint32_t code) {
            const CharSpec* spec = lookup(table, code);
            return mini_font.add(spec ? render_proportional(mini, *spec, 16, 18) : Cell(0, 18));
        };
        std::vector<std::pair<uint32_t, int>> mini_one, mini_7f, mini_e5, mini_e6, mini_e7;
        for (uint32_t c = 0; c < 256; ++c) mini_one.push_back(mini_entry(c));
        for (uint32_t c : {0x7F00u, 0x7F50u, 0x7F53u, 0x7F54u, 0x7FC7u})
            mini_7f.push_back(mini_entry(c));
        for (uint32_t c = 0; c < 256; ++c) mini_e5.push_back(mini_entry(0xE500 | c));
        for (uint32_t c = 0; c < 256; ++c) mini_e6.push_back(mini_entry(0xE600 | c));
        std::string e7_list =
            "extern const GlyphListEntry g_font_mini_e7[];\n"
            "const GlyphListEntry g_font_mini_e7[] = {";
        std::vector<uint32_t> e7_codes;
        for (uint32_t c = 0x30; c <= 0x39; ++c) e7_codes.push_back(0xE700 | c);
        for (uint32_t c = 0x41; c <= 0x5A; ++c) e7_codes.push_back(0xE700 | c);
        for (uint32_t c = 0x61; c <= 0x7A; ++c) e7_codes.push_back(0xE700 | c);
        for (uint32_t c : {0x85u, 0x88u, 0x89u, 0x90u, 0x95u, 0x96u, 0x98u, 0x9Au, 0x9Eu, 0xA2u,
                           0xA5u, 0xA6u, 0xABu, 0xACu, 0xADu, 0xAEu, 0xAFu})
            e7_codes.push_back(0xE700 | c);
        if (e7_codes.size() != 79) fail("mini 0xE7 list");
        for (uint32_t code : e7_codes) {
            const auto entry = mini_entry(code);
            e7_list += "\n    {0x" +
                       [&] {
                           char buffer[8];
                           std::snprintf(buffer, sizeof buffer, "%04X", code);
                           return std::string(buffer);
                       }() +
                       ", " + std::to_string(entry.first) + ", " + std::to_string(entry.second) +
                       "},";
        }
        e7_list += "\n    {0xE700, 0, 0},\n};\n\n";
        out.bytes("g_font_mini_data", mini_font.data);
        out.index16("g_font_mini_index", mini_one);
        out.index16("g_font_mini_7f_index", mini_7f);
        out.index16("g_font_mini_e5_index", mini_e5);
        out.index16("g_font_mini_e6_index", mini_e6);
        out.raw(e7_list);

        // ---- Mini-mini fonts: 10 rows ----
        const Style minimini{{&sans, &mono, &uni}, {&sans_bold, &sans, &uni}, 9, 8};
        const Style minimini_alt{{&mono, &sans, &uni}, {&mono_bold, &mono, &uni}, 9, 8};
        auto minimini_font = [&](const Style& style, const std::string& prefix, bool with_e6) {
            PropFont font;
            auto entry = [&](uint32_t code) {
                const CharSpec* spec = lookup(table, code);
                return font.add(spec ? render_proportional(style, *spec, 16, 10) : Cell(0, 10));
            };
            std::vector<std::pair<uint32_t, int>> one, page7f, e5, e6;
            for (uint32_t c = 0; c < 256; ++c) one.push_back(entry(c));
            for (uint32_t c : {0x7F00u, 0x7F50u, 0x7F53u, 0x7F54u}) page7f.push_back(entry(c));
            if (with_e6) {
                e5.push_back(entry(0xE500));
                for (uint32_t c : {0xA9u, 0xAAu, 0xD0u}) e5.push_back(entry(0xE500 | c));
                for (uint32_t c = 0xC0; c <= 0xC9; ++c) e5.push_back(entry(0xE500 | c));
                e5.push_back(entry(0xE5E4));
                // Entry 0 is shared by 0xE6FB and every code without a picture: blank.
                for (uint32_t c : {0x00u, 0xFCu, 0xFDu, 0xFEu}) e6.push_back(entry(0xE600 | c));
            } else {
                for (uint32_t c : {0x00u, 0xA9u, 0xAAu, 0xD0u}) e5.push_back(entry(0xE500 | c));
            }
            out.bytes(prefix + "_data", font.data);
            out.index16(prefix + "_index", one);
            out.index16(prefix + "_7f_index", page7f);
            out.index16(prefix + "_e5_index", e5);
            if (with_e6) out.index16(prefix + "_e6_index", e6);
        };
        minimini_font(minimini, "g_font_minimini", true);
        minimini_font(minimini_alt, "g_font_minimini_alt", false);

        // ---- 16-row font of the main menu ----
        const Style row16{{&sans, &mono, &uni}, {&sans_bold, &sans, &uni}, 13, 12};
        {
            PropFont font;
            auto entry = [&](uint32_t code) {
                const CharSpec* spec = lookup(table, code);
                return font.add(spec ? render_proportional(row16, *spec, 16, 16) : Cell(0, 16));
            };
            std::vector<std::pair<uint32_t, int>> one, e5, e6;
            for (uint32_t c = 0; c < 128; ++c) one.push_back(entry(c));
            e5.push_back(entry(0xE500));
            for (uint32_t c : {1u,  2u,  3u,  4u,  5u,  7u,  8u,  9u,  10u, 11u, 12u, 14u, 15u,
                               16u, 18u, 20u, 21u, 22u, 23u, 25u, 26u, 27u, 28u, 32u, 37u, 167u})
                e5.push_back(entry(0xE500 | c));
            e6.push_back(entry(0xE600));
            for (uint32_t c : {1u,  2u,  3u,  4u,  5u,  7u,  8u,  9u,  10u, 11u, 12u, 14u, 15u,
                               16u, 18u, 20u, 21u, 22u, 23u, 25u, 26u, 27u, 28u, 31u, 32u, 37u})
                e6.push_back(entry(0xE600 | c));
            out.bytes("g_font_16_data", font.data);
            out.index16("g_font_16_index", one);
            out.index16("g_font_16_e5_index", e5);
            out.index16("g_font_16_e6_index", e6);
        }

        // ---- GB sets: blocks 0xA..0xF, 16 rows of 95 cells each ----
        {
            iconv_t gb = iconv_open("UTF-32LE", "GBK");
            if (gb == reinterpret_cast<iconv_t>(-1)) fail("iconv has no GBK");
            std::vector<uint8_t> big, small;
            for (int lead = 0xA0; lead <= 0xFF; ++lead)
                for (int column = 0; column < 95; ++column) {
                    const int trail = 0xA0 + column;
                    const uint32_t point =
                        lead == 0xFF ? 0 : codepage_to_unicode(gb, uint8_t(lead), uint8_t(trail));
                    const Cell c24 = point ? render_cjk(uni, point, 24, 24) : Cell(24, 24);
                    const Cell c16 = point ? render_cjk(uni, point, 16, 16) : Cell(16, 16);
                    const auto p24 = c24.pack(), p16 = c16.pack();
                    big.insert(big.end(), p24.begin(), p24.end());
                    small.insert(small.end(), p16.begin(), p16.end());
                }
            iconv_close(gb);
            out.bytes("g_font_gb24_cells", big);
            out.bytes("g_font_gb16_cells", small);
        }

        // ---- Shift-JIS sets: pages 0x8, 0x9, 0xE of 4,096 entries ----
        {
            iconv_t sjis = iconv_open("UTF-32LE", "CP932");
            if (sjis == reinterpret_cast<iconv_t>(-1)) fail("iconv has no CP932");
            PropFont big, small;
            std::vector<std::pair<uint32_t, int>> index24, index16;
            for (int page : {0x8, 0x9, 0xE})
                for (int low = 0; low < 0x1000; ++low) {
                    const int code = page << 12 | low;
                    const uint32_t point =
                        codepage_to_unicode(sjis, uint8_t(code >> 8), uint8_t(code & 0xFF));
                    if (point == 0 || !uni_jp.has(point)) {
                        index24.push_back({0, 0});
                        index16.push_back({0, 0});
                        continue;
                    }
                    index24.push_back(big.add(render_cjk(uni_jp, point, 24, 24)));
                    index16.push_back(small.add(render_cjk(uni_jp, point, 16, 16)));
                }
            iconv_close(sjis);
            out.bytes("g_font_sjis24_data", big.data);
            out.bytes("g_font_sjis16_data", small.data);
            out.index32("g_font_sjis24_index", index24);
            out.index32("g_font_sjis16_index", index16);
        }
        out.write();
    }
    FT_Done_FreeType(library);
    return 0;
}
