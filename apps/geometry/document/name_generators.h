// Automatic object names: points A, B, C ..., vectors r, s, t ..., measurements and expressions
// 1, 2, 3 .... A generator hands out the next name of its pattern and takes back only the newest
// name it gave (when the object that carried it leaves the document for good), so that deleting
// the newest point and drawing a new one reuses its letter. The document keeps one
// GeometryNameGenerator, a set of nine members; their counters are stored in the document item
// (the kinds and fields of each member are the item's). Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/kernel/heap_object.h"
#include "apps/geometry/model/persist/zr_stream.h"

// Room for a generated name (two-letter names of large counters included).
constexpr size_t GEO_GENERATED_NAME_SIZE = 32;

// Kinds of generators in a document item.
enum GeoNameGeneratorKind : uint16_t {
    GEO_NAMES_SIMPLE = 1,
    GEO_NAMES_ALPHABET = 2,
    GEO_NAMES_SET = 3,
    GEO_NAMES_MEASUREMENT = 4,
};

class NameGenerator : public HeapObject {
  public:
    virtual ~NameGenerator() = default;
    // The next name into out (GEO_GENERATED_NAME_SIZE bytes); answers out.
    virtual char* next_name(char* out) = 0;
    // Takes the name back when it is the newest one given.
    virtual void release_name(const char*) {}
    virtual void reset() {}
    // The kind and the fields.
    virtual void write(ZRWriteMCSFile&) {}
    // The fields after the kind.
    virtual void read(ZRReadMCSFile&) {}
    // Reads a kind and makes its generator with its fields read: null for an unknown kind (or a
    // stream that failed).
    static NameGenerator* create_from_file(ZRReadMCSFile& file);
};

// A prefix (at most 15 characters) followed by a decimal counter: L0, L1 ....
class SimpleNameGenerator : public NameGenerator {
  public:
    static constexpr size_t PREFIX_SIZE = 16;
    SimpleNameGenerator() = default;
    SimpleNameGenerator(const char* prefix, int32_t counter);
    char* next_name(char* out) override;
    // Taken back when the name is the prefix followed by counter - 1.
    void release_name(const char* name) override;
    void reset() override { counter = 0; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

    char prefix[PREFIX_SIZE] = {};
    int32_t counter = 0;

  protected:
    void write_counter(ZRWriteMCSFile& file) const;
};

// 1, 2, 3 ...: no prefix, the counter never below 1.
class MeasurementNameGenerator : public SimpleNameGenerator {
  public:
    MeasurementNameGenerator() : SimpleNameGenerator("", 1) {}
    void release_name(const char* name) override;
    void reset() override { counter = 1; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
};

// Letters from the first letter: with F = A and 26 letters A .. Z, AA .. AZ, BA ...; ZA .. ZZ
// never occur (the letter name of a number below).
class AlphabetNameGenerator : public NameGenerator {
  public:
    AlphabetNameGenerator() = default;
    AlphabetNameGenerator(char first, int32_t letters)
        : first_letter(first), letter_count(letters) {}
    char* next_name(char* out) override;
    // Taken back when the name is the letter name of counter - 1.
    void release_name(const char* name) override;
    void reset() override { counter = 0; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    // The letter name of n (out of GEO_GENERATED_NAME_SIZE bytes).
    void letter_name(int32_t n, char* out) const;

    char first_letter = 'A';
    int32_t letter_count = 26;
    int32_t counter = 0;
};

// The nine members of a document's set, by index.
enum GeoNameMember : int {
    GEO_NAMES_OWN = 0,      // "v" 0, 1, ...
    GEO_NAMES_VECTORS = 1,  // r .. w
    GEO_NAMES_POINTS = 2,   // A .. Z
    GEO_NAMES_L = 3,
    GEO_NAMES_C = 4,
    GEO_NAMES_U = 5,
    GEO_NAMES_X = 6,
    GEO_NAMES_Y = 7,
    GEO_NAMES_MEASUREMENTS = 8,  // 1, 2, 3 ...
    GEO_NAME_MEMBER_COUNT = 9,
};

class GeometryNameGenerator : public NameGenerator {
  public:
    // The nine members with their first counters.
    GeometryNameGenerator();
    ~GeometryNameGenerator() override;
    GeometryNameGenerator(const GeometryNameGenerator&) = delete;
    GeometryNameGenerator& operator=(const GeometryNameGenerator&) = delete;

    // The next name of member 0.
    char* next_name(char* out) override;
    // Offered to members 0-5 and 8 (never 6 and 7), each of which takes it back when it is its
    // newest.
    void release_name(const char* name) override;
    void reset() override;
    void write(ZRWriteMCSFile& file) override;
    // Nothing when the stream failed already; otherwise nine generators read in order, each
    // replacing the member of its place (a place whose stored kind is unknown keeps its
    // default generator).
    void read(ZRReadMCSFile& file) override;

    // The next name of a member (an empty name when the member is missing).
    char* next_of(int member, char* out);
    NameGenerator* member(int index) const { return members_[index]; }

  private:
    NameGenerator* members_[GEO_NAME_MEMBER_COUNT] = {};
};
