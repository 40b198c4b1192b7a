// Screen checkpoints: the capture files, the comparison with a recorded capture (record form or
// PNG image) and the named areas left out of it (see eval_tool.h).
//
// Capture file: a 40-byte head (the UTF-16 characters "ZR", the length of the model code, the
// model code in UTF-16 padded to 32 bytes; numbers little-endian), then one record per screen
// checkpoint: a two-character tag ("03" 4-bit, "10" 16-bit, "00" 1-bit) and the pixel bytes in
// the layout the packet carried (column by column, 216 rows each). Monochrome screens of kind
// 11 have no tag; record k of them lies at 40 + (k - 1) x 10368.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/eval_util.h"
#include "platform/file_read.h"

namespace {

constexpr uint8_t kMonoScreen = 11;
constexpr uint8_t kScreen = 13;
constexpr int32_t kMaxThirdNumber = 7;
// Sixteen UTF-16 characters fill the 32 bytes of the model code field, which with the 8 bytes
// before it makes the 40-byte head.
constexpr size_t kModelChars = 16;

// Shared by writing and comparing. In the helpers that fetch expected bytes, kEqual only means
// that the bytes are ready to compare. evaltool_compare_capture turns the final answer into the
// result line, and all but kEqual and kEqualOutsideArea set the error mark.
enum CaptureAnswer : int {
    kEqual = 0,
    kDifferent = 1,
    kNoFile = 2,
    kNoMemory = 5,
    kMissing = 6,
    kEqualOutsideArea = 8,
    kRefused = -1,
};

// The pixels point into the caller's packet and are not copied, so a Layout must not outlive it.
// Null pixels mark a packet too short to hold a screen, which the callers refuse.
struct Layout {
    int bits;
    const char* tag;
    const uint8_t* pixels;
    size_t size;
};

// The layout of a screen packet: bits per pixel by kind and colour byte, and the pixel bytes.
Layout layout_of(const uint8_t* packet, size_t length) {
    Layout l{1, "00", nullptr, 0};
    if (packet[0] == kScreen && length >= 9) {
        l.tag = evaltool_capture_tag(packet[6]);
        if (packet[6] == '3') l.bits = 4;
        if (packet[6] == 'G') l.bits = 16;
        l.pixels = packet + 7;
        // The nine bytes taken off are the seven before the pixels and two after them. The other
        // packet form has five before and two after.
        l.size = length - 9;
    } else if (length >= 7) {
        l.pixels = packet + 5;
        l.size = length - 7;
    }
    return l;
}

// The pixel bytes must fill the screen exactly: 384 x 216 pixels need 10368 bytes at 1 bit, 41472
// at 4 bits and 165888 at 16 bits. The width must be a multiple of 8 so that 1-bit columns fill
// whole bytes.
bool size_rule(const EvaluationTool& t, const Layout& l) {
    const uint64_t bits = static_cast<uint64_t>(l.bits) *
                          static_cast<uint64_t>(t.convert.screen_width) *
                          static_cast<uint64_t>(t.convert.screen_height);
    return l.size * 8 == bits && t.convert.number3 <= kMaxThirdNumber &&
           t.convert.screen_width > 0 && t.convert.screen_width % 8 == 0;
}

// The size of the record a tag opens. A 1-bit record ("00") has its own size: taking the size
// of the record before it would walk into the middle of the next record. An unknown tag takes
// the size of the record before.
size_t size_of_tag(const uint8_t* tag, size_t previous) {
    if (tag[0] == '0' && tag[1] == '3') return CAPTURE_BYTES_4;
    if (tag[0] == '1' && tag[1] == '0') return CAPTURE_BYTES_16;
    if (tag[0] == '0' && tag[1] == '0') return CAPTURE_BYTES_1;
    return previous;
}

// Both helpers seek on every call, so no caller depends on where the stream stands. C also demands
// such a seek between reading and writing the same stream. A short read counts as failure.
bool read_at(std::FILE* file, uint64_t offset, uint8_t* out, size_t count) {
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, count, file) == count;
}

bool write_at(std::FILE* file, uint64_t offset, const uint8_t* bytes, size_t count) {
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, count, file) == count;
}

// The masking of the current checkpoint's area: mode "0" and a named area found.
bool area_to_mask(const EvaluationTool& t, NamedArea* area) {
    // The suffix is taken apart by hand: "(0,Clock)" loses its leading bracket, gives mode "0"
    // before the comma and the name "Clock" up to the closing bracket. The area may be filled in
    // even when the answer is false, so it counts only on true.
    if (t.area_suffix.empty()) return false;
    std::string s = t.area_suffix;
    const size_t first = s.find_first_not_of(" (\t");
    // The check for npos is needed because substr throws when its start lies beyond the end of the
    // string.
    s = first == std::string::npos ? std::string() : s.substr(first);
    const size_t comma = s.find(',');
    const std::string mode = s.substr(0, comma);
    std::string name = comma == std::string::npos ? std::string() : s.substr(comma + 1);
    const size_t start = name.find_first_not_of(" \t\r\n");
    name = start == std::string::npos ? std::string() : name.substr(start);
    // Without a closing bracket the whole rest is the name. Blanks before the bracket stay in the
    // name and must match the list.
    name = name.substr(0, name.find(')'));
    if (!evaltool_find_named_entry(t.named_areas, name, area)) return false;
    return mode == "0";
}

// Sets the pixels of the area to zero, both corners included. Corners beyond the screen are
// clamped, and corners in the wrong order mask nothing. The bytes must hold a full screen of
// CAPTURE_WIDTH by CAPTURE_HEIGHT at this depth, as the index is not checked.
void mask_pixels(std::vector<uint8_t>& bytes, int bits, const NamedArea& a) {
    const int32_t h = CAPTURE_HEIGHT;
    for (int32_t x = std::max(a.x1, 0); x <= std::min(a.x2, CAPTURE_WIDTH - 1); ++x) {
        for (int32_t y = std::max(a.y1, 0); y <= std::min(a.y2, h - 1); ++y) {
            if (bits == 16) {
                const size_t i = 2 * (static_cast<size_t>(x) * h + y);
                bytes[i] = bytes[i + 1] = 0;
            } else if (bits == 4) {
                // Two neighbouring columns share a strip of 216 bytes, the even one in the high
                // half. Pixel (3, 5) lies in byte 1 x 216 + 5 = 221, low half, so the mask 0xF0
                // keeps its neighbour.
                uint8_t& b = bytes[static_cast<size_t>(x / 2) * h + y];
                b = static_cast<uint8_t>((x % 2) == 0 ? (b & 0x0F) : (b & 0xF0));
            } else {
                // Eight columns share a strip, the leftmost in the highest bit: x = 10 falls in
                // strip 1, bit 7 - 2 = 5.
                uint8_t& b = bytes[static_cast<size_t>(x / 8) * h + y];
                b = static_cast<uint8_t>(b & ~(1u << (7 - x % 8)));
            }
        }
    }
}

// Step 6 of a comparison: byte for byte, then with the named area masked in both.
int compare_bytes(const EvaluationTool& t, std::vector<uint8_t> expected, const Layout& l,
                  NamedArea* masked) {
    // The sizes must be checked first, since std::equal below reads as many bytes from the packet
    // as expected holds.
    if (expected.size() != l.size) return kDifferent;
    // An exact match is reported as such even when an area is named. The mask is tried only after
    // a difference.
    if (std::equal(expected.begin(), expected.end(), l.pixels)) return kEqual;
    NamedArea area{};
    if (!area_to_mask(t, &area)) return kDifferent;
    // The packet is read-only, so the mask is applied to a copy of its pixels.
    std::vector<uint8_t> received(l.pixels, l.pixels + l.size);
    mask_pixels(expected, l.bits, area);
    mask_pixels(received, l.bits, area);
    if (expected != received) return kDifferent;
    if (masked != nullptr) *masked = area;
    return kEqualOutsideArea;
}

// The expected bytes of capture number n from the recorded image, in the received layout.
int expected_from_image(const EvaluationTool& t, int64_t n, const Layout& l,
                        std::vector<uint8_t>* expected) {
    // A 1-bit screen is never matched against an image; it counts as different at once.
    if (l.bits == 1) return kDifferent;
    // A wider image is accepted, but only its leftmost CAPTURE_WIDTH columns are compared.
    if (t.image_width < static_cast<uint32_t>(CAPTURE_WIDTH)) return kNoMemory;
    // The image holds the captures one below the other, 216 rows each, so capture 3 starts at row
    // 432.
    const int64_t top = (n - 1) * CAPTURE_HEIGHT;
    if (n < 1 || top + CAPTURE_HEIGHT > static_cast<int64_t>(t.image_height)) return kMissing;
    expected->assign(l.size, 0);
    const auto rgb = [&](int32_t x, int32_t y) {
        return t.image_pixels.data() +
               (static_cast<size_t>(top + y) * t.image_width + static_cast<size_t>(x)) * 3;
    };
    for (int32_t x = 0; x < CAPTURE_WIDTH; ++x) {
        for (int32_t y = 0; y < CAPTURE_HEIGHT; ++y) {
            const uint8_t* p = rgb(x, y);
            if (l.bits == 4) {
                // A colour outside the palette gives 255. Only four bits of it are kept, in either
                // half of the byte, so it compares as code 15.
                const int code = evaltool_colour_code_of(p[0], p[1], p[2]);
                uint8_t& b = (*expected)[static_cast<size_t>(x / 2) * CAPTURE_HEIGHT + y];
                b = static_cast<uint8_t>((x % 2) == 0 ? (b & 0x0F) | (code << 4)
                                                      : (b & 0xF0) | (code & 0x0F));
            } else {
                // The packet carries 16-bit colours high byte first, so 0xF800 is stored as F8 00.
                const uint16_t v = evaltool_rgb565_of(p[0], p[1], p[2]);
                const size_t i = 2 * (static_cast<size_t>(x) * CAPTURE_HEIGHT + y);
                (*expected)[i] = static_cast<uint8_t>(v >> 8);
                (*expected)[i + 1] = static_cast<uint8_t>(v);
            }
        }
    }
    return kEqual;
}

// The record of number n in the recorded record-form file (kind 13 walks by tags).
int expected_from_records(EvaluationTool& t, uint8_t kind, int64_t n, const Layout& l,
                          std::vector<uint8_t>* expected) {
    const std::vector<uint8_t>& file = t.recorded_captures;
    uint64_t offset = 0;
    size_t size = 0;
    if (kind == kScreen) {
        // Tagged records differ in size, so they can be found only by walking forward. The place
        // is kept in t between calls: recorded_offset stands at the tag after record
        // last_capture_read. While that number is 0 the walk starts behind the file head.
        if (t.last_capture_read == 0) t.recorded_offset = CAPTURE_HEAD_BYTES;
        size_t previous = CAPTURE_BYTES_4;
        // Passes over records whose checkpoints were not compared, such as disabled ones. With 2
        // read last and 5 wanted, records 3 and 4 are skipped.
        for (int64_t k = t.last_capture_read + 1; k < n; ++k) {
            // Both tag bytes must lie inside the file before size_of_tag looks at them.
            if (t.recorded_offset + 2 > file.size()) return kMissing;
            size = size_of_tag(file.data() + t.recorded_offset, previous);
            if (t.recorded_offset + 2 + size > file.size()) return kMissing;
            t.recorded_offset += 2 + size;
            previous = size;
        }
        if (t.recorded_offset + 2 <= file.size()) {
            size = size_of_tag(file.data() + t.recorded_offset, previous);
            if (t.recorded_offset + 2 + size > file.size()) return kMissing;
            t.recorded_offset += 2;
        } else if (t.last_capture_read + 1 >= n) {
            // At the end of the file, a capture that is next in turn gets size 0 and counts as
            // different. One reached by skipping keeps the size of the last skipped record, which
            // runs past the end below and is reported missing.
            size = 0;
        }
        offset = t.recorded_offset;
        // The place moves past the record before its size is compared with the packet's, so a
        // capture of another depth still leaves the next call on a tag.
        t.recorded_offset += size;
        t.last_capture_read = n;
    } else {
        size = CAPTURE_BYTES_1;
        // Untagged records have one size, so the place follows from the number alone: record 3
        // lies at 40 + 2 x 10368 = 20776.
        offset = CAPTURE_HEAD_BYTES + static_cast<uint64_t>(n - 1) * CAPTURE_BYTES_1;
        if (n < 1 || offset + size > file.size()) return kMissing;
    }
    // A record of no size reads nothing (and then differs); only a record cut short is missing.
    if (size != 0 && offset + size > file.size()) return kMissing;
    if (size == 0) {
        expected->clear();
        return kDifferent;
    }
    expected->assign(file.begin() + static_cast<long>(offset),
                     file.begin() + static_cast<long>(offset + size));
    // Records of another depth end the comparison here, so no named area is tried for them.
    if (size != l.size) return kDifferent;
    return kEqual;
}

}  // namespace

std::vector<uint8_t> evaltool_capture_file_head(const std::string& model_code) {
    std::vector<uint8_t> head(CAPTURE_HEAD_BYTES, 0);
    head[0] = 'Z';
    head[2] = 'R';
    const size_t n = std::min(model_code.size(), kModelChars);
    // At most 16, so one byte holds the length. Longer model codes are cut, and the bytes not set
    // here stay zero as the high halves of the characters and the padding.
    head[4] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) head[8 + 2 * i] = static_cast<uint8_t>(model_code[i]);
    return head;
}

// layout_of picks the bits per pixel from the same two characters, so a new colour form must be
// added in both places and in size_of_tag.
const char* evaltool_capture_tag(uint8_t colour_form) {
    if (colour_form == '3') return "03";
    if (colour_form == 'G') return "10";
    return "00";
}

// The index is the 4-bit colour code of a pixel. The entries are all different, so a colour has at
// most one code.
const uint16_t CAPTURE_PALETTE[16] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F,
                                      0xFFE0, 0xFFFF, 0x0008, 0x0009, 0x000A, 0x000B,
                                      0x000C, 0x000D, 0x000E, 0xFFDF};

// The parts are added, not masked, which packs exactly when red is a multiple of 8 and green a
// multiple of 4: (248, 252, 0) gives 63488 + 2016 = 0xFFE0. White would add up to 67351 and
// overflow 16 bits, so it is answered first. The near-white (248, 248, 248) gives 0xFFDF, palette
// code 15.
uint16_t evaltool_rgb565_of(uint8_t red, uint8_t green, uint8_t blue) {
    if (red == 255 && green == 255 && blue == 255) return 0xFFFF;
    return static_cast<uint16_t>(red * 256 + green * 8 + blue / 8);
}

int evaltool_colour_code_of(uint8_t red, uint8_t green, uint8_t blue) {
    const uint16_t v = evaltool_rgb565_of(red, green, blue);
    for (int code = 0; code < 16; ++code) {
        if (CAPTURE_PALETTE[code] == v) return code;
    }
    return 255;
}

int evaltool_file_is_png(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin()) ? 1 : 0;
}

// Names must match exactly, case included, and the first of several equal names wins. Without a
// match found is left as it was.
bool evaltool_find_named_entry(const std::vector<NamedArea>& list, const std::string& name,
                               NamedArea* found) {
    for (const NamedArea& a : list) {
        if (a.name == name) {
            *found = a;
            return true;
        }
    }
    return false;
}

void evaltool_read_named_areas(EvaluationTool& t, const std::filesystem::path& file) {
    t.named_areas.clear();
    std::vector<std::string> lines;
    // The list was cleared before, so an unreadable file leaves no named areas rather than those
    // of an earlier one.
    if (!eval_read_lines(file, &lines)) return;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        NamedArea a{line.substr(0, tab), 0, 0, 0, 0};
        // A line needs a name, a tab and four numbers, such as "Clock", tab, "300,0,383,20". Lines
        // that give fewer numbers are skipped, and text after the fourth is ignored.
        if (std::sscanf(line.c_str() + tab + 1, "%d,%d,%d,%d", &a.x1, &a.y1, &a.x2, &a.y2) == 4) {
            t.named_areas.push_back(a);
        }
    }
}

void evaltool_examine_recorded_captures(EvaluationTool& t) {
    // All results of an earlier log are dropped first, so the early return below leaves a state
    // without captures. The reading place is not touched: expected_from_records sets it while
    // last_capture_read is 0.
    t.recorded_captures.clear();
    t.image_pixels.clear();
    t.image_width = t.image_height = 0;
    t.recorded_form = CaptureForm::NONE;
    t.recorded_captures_open = false;
    const std::filesystem::path path = evaltool_companion(t.log_path, ".zri");
    std::string bytes;
    // A folder of that name is no capture file: the log is played as one without captures.
    if (platform_read_file(path, &bytes) != FileRead::OK) return;
    // Set before the image is decoded, so an image that yields no pixels is reported as a memory
    // error and not as a missing file.
    t.recorded_captures_open = true;
    t.recorded_captures.assign(bytes.begin(), bytes.end());
    if (evaltool_file_is_png(t.recorded_captures) == 0) {
        t.recorded_form = CaptureForm::RECORDS;
        return;
    }
    // An image made from an earlier replay: decoded once, compared capture by capture.
    t.recorded_form = CaptureForm::IMAGE;
    (void)evaltool_read_png(t, path);
    // Image comparison uses only the decoded pixels, so the file's bytes are not kept.
    t.recorded_captures.clear();
}

int evaltool_write_capture_image(EvaluationTool& t, const uint8_t* packet, size_t length) {
    const Layout l = layout_of(packet, length);
    // Refused before the file is touched, so a screen of the wrong size leaves neither head nor
    // record behind.
    if (l.pixels == nullptr || !size_rule(t, l)) return kRefused;
    std::FILE* const file = t.replay_captures.stream;
    if (file == nullptr) return kNoMemory;
    if (eval_file_length(file) == 0) {
        const std::vector<uint8_t> head = evaltool_capture_file_head(t.convert.model_code);
        if (!write_at(file, 0, head.data(), head.size())) return kNoMemory;
    }
    const int64_t number = t.screen_number;
    uint64_t position = 0;
    if (packet[0] == kMonoScreen) {
        // A number below 1 would wrap round in the unsigned position below.
        if (number < 1) return kRefused;
        position = CAPTURE_HEAD_BYTES + static_cast<uint64_t>(number - 1) * CAPTURE_BYTES_1;
    } else {
        const bool first = t.last_capture_written == 0;
        position = first ? CAPTURE_HEAD_BYTES : t.replay_capture_offset;
        // When numbers were skipped, the records between are walked by their tags. Those already
        // in the file are kept, the others are filled in, so that record n stays the nth. If the
        // first screen written is number 3, records 1 and 2 are passed or made blank.
        if (number != t.last_capture_written + 1) {
            size_t previous = CAPTURE_BYTES_4;
            const std::vector<uint8_t> blank(CAPTURE_BYTES_4, 0);
            for (int64_t k = t.last_capture_written + 1; k < number; ++k) {
                const int64_t file_length = eval_file_length(file);
                uint8_t tag[2];
                if (static_cast<int64_t>(position) + 2 <= file_length &&
                    read_at(file, position, tag, 2)) {
                    const size_t size = size_of_tag(tag, previous);
                    // A record cut short gives no place for the next one, so nothing is written.
                    if (static_cast<int64_t>(position + 2 + size) > file_length) return kMissing;
                    position += 2 + size;
                    previous = size;
                } else {
                    const uint8_t blank_tag[2] = {'0', '3'};
                    if (!write_at(file, position, blank_tag, 2) ||
                        !write_at(file, position + 2, blank.data(), blank.size())) {
                        return kNoMemory;
                    }
                    position += 2 + blank.size();
                }
            }
            // Only at the first write, and only after skipped numbers, are the old records from
            // this number on cut off.
            if (first && !eval_cut(&t.replay_captures, position)) return kNoMemory;
        }
        const uint8_t tag[2] = {static_cast<uint8_t>(l.tag[0]), static_cast<uint8_t>(l.tag[1])};
        if (!write_at(file, position, tag, 2)) return kNoMemory;
        position += 2;
    }
    const int64_t file_length = eval_file_length(file);
    if (file_length >= 0 && static_cast<uint64_t>(file_length) < position) {
        // An untagged capture can start beyond the end of the file. With only the head there,
        // number 2 first needs 10368 zero bytes in the place of record 1.
        const std::vector<uint8_t> zeros(position - static_cast<uint64_t>(file_length), 0);
        if (!write_at(file, static_cast<uint64_t>(file_length), zeros.data(), zeros.size())) {
            return kNoMemory;
        }
    }
    if (!write_at(file, position, l.pixels, l.size)) return kNoMemory;
    (void)std::fflush(file);
    if (packet[0] == kScreen) {
        // Moved on only after the pixels were written, so a failed write leaves the earlier place.
        // Untagged screens need no such state, as their number gives the position.
        t.last_capture_written = number;
        t.replay_capture_offset = position + l.size;
    }
    return kEqual;
}

int evaltool_compare_capture_images(EvaluationTool& t, const uint8_t* packet, size_t length,
                                    NamedArea* masked) {
    if (!t.recorded_captures_open) return kNoFile;
    const Layout l = layout_of(packet, length);
    if (l.pixels == nullptr || !size_rule(t, l)) return kRefused;
    std::vector<uint8_t> expected;
    int answer = kEqual;
    if (t.recorded_form == CaptureForm::IMAGE) {
        // The recorded file is there but gave no pixels, which is kept apart from a missing file.
        if (t.image_pixels.empty()) return kNoMemory;
        answer = expected_from_image(t, t.screen_number, l, &expected);
    } else {
        answer = expected_from_records(t, packet[0], t.screen_number, l, &expected);
    }
    // Any other answer is already the verdict; only ready bytes go on to the comparison.
    if (answer != kEqual) return answer;
    return compare_bytes(t, std::move(expected), l, masked);
}

void evaltool_compare_capture(EvaluationTool& t, const uint8_t* packet, size_t length) {
    t.awaiting_key = false;
    // Written before the check for disabled screens, so the replay file gets their captures too.
    // Of the writing answers only kRefused affects the verdict; a failed write does not stop the
    // comparison.
    const int written = evaltool_write_capture_image(t, packet, length);
    char number[24];
    std::snprintf(number, sizeof number, "Capture%04lld", static_cast<long long>(t.screen_number));
    std::string line = number;
    if (t.single_screen || t.disable_screen != 0) {
        evaltool_result_line(t, line + "\tDisabled");
        return;
    }
    NamedArea area{};
    // A screen refused for its size is not written either, and says so.
    const int answer =
        written == kRefused ? kRefused : evaltool_compare_capture_images(t, packet, length, &area);
    switch (answer) {
        case kEqual:
            line += "\tOK";
            break;
        case kEqualOutsideArea: {
            char text[160];
            // A long area name is cut to fit the buffer, which can cost the line its closing text.
            std::snprintf(text, sizeof text, "\tOK <[%s](%d,%d)-(%d,%d)AreaNG>", area.name.c_str(),
                          area.x1, area.y1, area.x2, area.y2);
            line += text;
            break;
        }
        case kDifferent:
            line += "\tERROR";
            break;
        case kNoFile:
        case kMissing:
            line += "\tNot Found(ERROR)";
            break;
        case kNoMemory:
            line += "\tNG-Memory(ERROR)";
            break;
        // In practice this is kRefused, a screen whose size or form breaks the rules.
        default:
            line += "\tNG-Ordering(ERROR)";
            break;
    }
    // The mark is only ever set here, so one bad capture is not undone by a later good one.
    if (answer != kEqual && answer != kEqualOutsideArea) t.error_mark = 1;
    evaltool_result_line(t, line);
}
