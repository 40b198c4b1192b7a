/*
 * Produces numbered and lettered names and steps back when the newest one is returned. A simple or
 * alphabet generator remembers the number of its next name, not the names in use, so names can be
 * taken back only in the reverse of the order they were given. GeometryNameGenerator owns nine
 * generators, asks one of them for each new name and offers a returned name to several. In storage
 * a generator is its kind followed by its fields: create_from_file reads the kind, makes the
 * object and lets its read take the rest, so each write and read pair must agree field by field.
 */
#include "apps/geometry/document/name_generators.h"

#include <cstdio>
#include <cstring>

namespace {

// Sets nested in a stored set: a stream deeper than this is damaged, not a document.
constexpr int kMaxSetNesting = 4;
// Counts the GeometryNameGenerator::read calls in progress. At 4, create_from_file refuses a
// further set, so at most four are open at once.
int set_nesting = 0;

void copy_bounded(char* out, size_t size, const char* text) {
    // The size must be at least 1, because size - 1 would wrap to a huge limit for 0. A 16-byte
    // prefix keeps 15 characters and cuts the rest.
    const size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
}

// The decimal number that makes up the whole text (false for anything else or an empty text).
bool whole_number(const char* text, int64_t& value) {
    if (*text == 0) return false;
    value = 0;
    for (const char* p = text; *p != 0; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so the value entering the multiplication is at most 2147483647
        // and the 64-bit result cannot overflow, however long the text is.
        if (value > INT32_MAX) return false;
    }
    return true;
}

}  // namespace

// --- SimpleNameGenerator -----------------------------------------------------------------------

SimpleNameGenerator::SimpleNameGenerator(const char* text, int32_t first) : counter(first) {
    copy_bounded(prefix, sizeof prefix, text);
}

char* SimpleNameGenerator::next_name(char* out) {
    std::snprintf(out, GEO_GENERATED_NAME_SIZE, "%s%d", prefix, static_cast<int>(counter));
    ++counter;
    return out;
}

void SimpleNameGenerator::release_name(const char* name) {
    const size_t n = std::strlen(prefix);
    // The name must be longer than the prefix: a bare "L" carries no number.
    if (std::strlen(name) <= n || std::strncmp(name, prefix, n) != 0) return;
    int64_t value = 0;
    // After L0, L1 and L2 the counter is 3. Returning L2 gives 2 + 1 == 3 and the counter drops to
    // 2, so L2 is handed out again; returning L0 changes nothing.
    if (whole_number(name + n, value) && value + 1 == counter) --counter;
}

void SimpleNameGenerator::write_counter(ZRWriteMCSFile& file) const {
    // The item holds 16 bits, so counters up to 65535 come back unchanged.
    file.write_u16(static_cast<uint16_t>(counter));
}

void SimpleNameGenerator::write(ZRWriteMCSFile& file) {
    file.write_u16(GEO_NAMES_SIMPLE);
    file.write_string(prefix);
    write_counter(file);
}

void SimpleNameGenerator::read(ZRReadMCSFile& file) {
    file.read_string(prefix, sizeof prefix);
    counter = file.read_u16();
}

// --- MeasurementNameGenerator ------------------------------------------------------------------

void MeasurementNameGenerator::release_name(const char* name) {
    SimpleNameGenerator::release_name(name);
    // A name "0" offered while the counter is 1 passes the base test (0 + 1 == 1) and takes the
    // counter to 0; this puts it back to 1.
    if (counter < 1) counter = 1;
}

void MeasurementNameGenerator::write(ZRWriteMCSFile& file) {
    file.write_u16(GEO_NAMES_MEASUREMENT);
    // No prefix is stored: the kind implies the empty one, and read takes only the counter.
    write_counter(file);
}

void MeasurementNameGenerator::read(ZRReadMCSFile& file) {
    counter = file.read_u16();
    if (counter < 1) counter = 1;
}

// --- AlphabetNameGenerator ---------------------------------------------------------------------

void AlphabetNameGenerator::letter_name(int32_t n, char* out) const {
    // Built from the last letter backwards: each step takes the letter of n mod B, then goes on
    // with n div B (one less while that is below B).
    char reversed[GEO_GENERATED_NAME_SIZE];
    size_t length = 0;
    const int32_t b = letter_count;
    // One place stays free for the terminating zero.
    while (length + 1 < sizeof reversed) {
        if (n < b) {
            reversed[length++] = static_cast<char>(first_letter + n);
            break;
        }
        reversed[length++] = static_cast<char>(first_letter + n % b);
        int32_t q = n / b;
        // With 26 letters, 52 gives A and q = 2, lowered to 1, which gives B: the name is BA. For
        // 676, q = 26 is not lowered, and 26 in turn gives AA, so the name after YZ is AAA. Since
        // n is at least b here, q is at least 1 and never goes negative.
        if (q < b) --q;
        n = q;
    }
    for (size_t i = 0; i < length; ++i) out[i] = reversed[length - 1 - i];
    out[length] = 0;
}

char* AlphabetNameGenerator::next_name(char* out) {
    letter_name(counter, out);
    ++counter;
    return out;
}

void AlphabetNameGenerator::release_name(const char* name) {
    // Nothing has been given yet, and counter - 1 would be no valid number for letter_name.
    if (counter <= 0) return;
    char newest[GEO_GENERATED_NAME_SIZE];
    // The newest name is rebuilt and compared, which avoids turning letters back into a number.
    // After A, B, C the counter is 3 and letter_name(2) is C, so only C is taken back.
    letter_name(counter - 1, newest);
    if (std::strcmp(newest, name) == 0) --counter;
}

void AlphabetNameGenerator::write(ZRWriteMCSFile& file) {
    file.write_u16(GEO_NAMES_ALPHABET);
    file.write_u16(static_cast<uint16_t>(counter));
    file.write_byte(static_cast<uint8_t>(first_letter));
    file.write_u16(static_cast<uint16_t>(letter_count));
}

void AlphabetNameGenerator::read(ZRReadMCSFile& file) {
    counter = file.read_u16();
    first_letter = static_cast<char>(file.read_byte());
    letter_count = file.read_u16();
    // Fewer than two letters would never shorten the number it names.
    if (letter_count < 2) file.fail(ZR_ERR_BAD_FIELD);
}

// --- Reading a generator -----------------------------------------------------------------------

NameGenerator* NameGenerator::create_from_file(ZRReadMCSFile& file) {
    const uint16_t kind = file.read_u16();
    if (file.failed()) return nullptr;
    NameGenerator* made = nullptr;
    switch (kind) {
        case GEO_NAMES_SIMPLE:
            made = new SimpleNameGenerator;
            break;
        case GEO_NAMES_ALPHABET:
            made = new AlphabetNameGenerator;
            break;
        case GEO_NAMES_SET:
            if (set_nesting >= kMaxSetNesting) {
                file.fail(ZR_ERR_BAD_FIELD);
                return nullptr;
            }
            made = new GeometryNameGenerator;
            break;
        case GEO_NAMES_MEASUREMENT:
            made = new MeasurementNameGenerator;
            break;
        default:
            // The fields of an unknown kind cannot be skipped: what follows would be misread.
            file.fail(ZR_ERR_BAD_FIELD);
            return nullptr;
    }
    if (made == nullptr) {
        file.fail(ZR_ERR_NO_ROOM);
        return nullptr;
    }
    // A failure while the fields are read does not answer null. It stays on the stream, where the
    // next create_from_file call finds it.
    made->read(file);
    return made;
}

// --- GeometryNameGenerator ---------------------------------------------------------------------

GeometryNameGenerator::GeometryNameGenerator() {
    // The index is also the position in the stored item, since write and read go through members_
    // in order. Renumbering the members would change the stored form.
    members_[GEO_NAMES_OWN] = new SimpleNameGenerator("v", 0);
    members_[GEO_NAMES_VECTORS] = new AlphabetNameGenerator('r', 6);
    members_[GEO_NAMES_POINTS] = new AlphabetNameGenerator('A', 26);
    members_[GEO_NAMES_L] = new SimpleNameGenerator("L", 0);
    members_[GEO_NAMES_C] = new SimpleNameGenerator("C", 0);
    members_[GEO_NAMES_U] = new SimpleNameGenerator("u", 0);
    members_[GEO_NAMES_X] = new SimpleNameGenerator("X", 0);
    members_[GEO_NAMES_Y] = new SimpleNameGenerator("Y", 0);
    members_[GEO_NAMES_MEASUREMENTS] = new MeasurementNameGenerator;
}

GeometryNameGenerator::~GeometryNameGenerator() {
    for (NameGenerator*& m : members_) {
        delete m;
        m = nullptr;
    }
}

char* GeometryNameGenerator::next_of(int index, char* out) {
    // Set first, so that a bad index or a missing member leaves an empty name.
    out[0] = 0;
    if (index < 0 || index >= GEO_NAME_MEMBER_COUNT || members_[index] == nullptr) return out;
    return members_[index]->next_name(out);
}

char* GeometryNameGenerator::next_name(char* out) {
    return next_of(GEO_NAMES_OWN, out);
}

void GeometryNameGenerator::release_name(const char* name) {
    static constexpr int kOffered[] = {GEO_NAMES_OWN,         GEO_NAMES_VECTORS, GEO_NAMES_POINTS,
                                       GEO_NAMES_L,           GEO_NAMES_C,       GEO_NAMES_U,
                                       GEO_NAMES_MEASUREMENTS};
    // The default patterns do not overlap, so at most one member accepts a name: "C" can only be a
    // point and "C0" only the C member's, just as "v" is a vector and "v0" belongs to member 0.
    for (const int i : kOffered) {
        if (members_[i] != nullptr) members_[i]->release_name(name);
    }
}

void GeometryNameGenerator::reset() {
    // X and Y are absent, so their counters run on through a reset: after X0 and X1 the next is
    // still X2.
    static constexpr int kReset[] = {GEO_NAMES_OWN,         GEO_NAMES_VECTORS, GEO_NAMES_POINTS,
                                     GEO_NAMES_L,           GEO_NAMES_C,       GEO_NAMES_U,
                                     GEO_NAMES_MEASUREMENTS};
    for (const int i : kReset) {
        if (members_[i] != nullptr) members_[i]->reset();
    }
}

void GeometryNameGenerator::write(ZRWriteMCSFile& file) {
    // The set writes no kind of its own; its read starts directly with the first member's kind.
    for (NameGenerator* m : members_) {
        if (m != nullptr) m->write(file);
    }
}

void GeometryNameGenerator::read(ZRReadMCSFile& file) {
    if (file.failed()) return;
    ++set_nesting;
    for (NameGenerator*& m : members_) {
        NameGenerator* read = NameGenerator::create_from_file(file);
        // The places not yet reached keep the generators they had. Leaving by break also makes
        // sure set_nesting is counted down again.
        if (read == nullptr) break;
        // The old member goes only once its replacement exists, so a failed read does not leave
        // the place empty.
        delete m;
        m = read;
    }
    --set_nesting;
}
