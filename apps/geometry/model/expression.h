// Expression annotations: a text on the drawing whose value is computed from measurements and
// other expressions, typed as @1*2+@2 (@ and a number name an object). The text is held as a
// list of cells, references and the plain text between them; each reference is replaced by its
// value in parentheses and the joined text is run through the calculator's command evaluator.
//
// gannotation and gmeasurement here carry what the expressions read of them: the label text and
// number format of an annotation, and the value text, coordinate pair and area label of a
// measurement. Boxes the expression shows go through the GeometryModel (the application shows
// them); nothing here draws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/gobject.h"

constexpr size_t GEO_ANNOTATION_TEXT_SIZE = 32;  // 31 bytes and a terminator
constexpr size_t GEO_VALUE_TEXT_SIZE = 256;      // 255 bytes and a terminator
constexpr size_t GEO_EVAL_TEXT_LIMIT = 770;      // an evaluation text this long is refused
constexpr int GEO_EXPRESSION_MAX_DEPTH = 16;     // references followed through expressions

class gannotation : public gbasic_geomobj {
  public:
    gannotation() = default;
    int32_t class_id() const override { return GEO_CLASS_ANNOTATION; }
    int32_t ce_type() const override { return GEO_CE_ANNOTATION; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    gobject* copy_into(ZRList& copies) override;
    // The number format: kind (0 Fix, 1 Sci... as the annotation keeps it) and digits.
    void number_format(int32_t& kind, int32_t& digits) const {
        kind = format_kind;
        digits = format_digits;
    }
    void set_text(const char* text);

    char label[GEO_ANNOTATION_TEXT_SIZE] = {};
    int32_t format_kind = 0;
    int32_t format_digits = 0;
};

class gmeasurement : public gannotation {
  public:
    int32_t class_id() const override { return GEO_CLASS_MEASUREMENT; }
    int32_t ce_type() const override { return GEO_CE_MEASUREMENT; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    // The text an expression's editor shows for a reference to this measurement: for an area
    // of an arc, a three-point ellipse, a circle or a polygon the shape character and the names
    // of its defining points (true); else "@" and the name (false). Appended within the limit.
    bool edit_text(char* buffer, size_t limit) const;

    char value_text[GEO_VALUE_TEXT_SIZE] = {};
    // The selection: type (7 area), kind, the measured object, and whether it gives a pair of
    // coordinates (then x and y).
    int32_t selection_type = 0;
    int32_t selection_kind = 0;
    gobject* measured = nullptr;
    int32_t gives_pair = 0;
    GeoNum x{};
    GeoNum y{};
    // The defining points of the measured figure, for edit_text (at most 16).
    gobject* defining[16] = {};
    int32_t defining_count = 0;
};

class gexpression : public gannotation {
  public:
    struct SubExpCell {
        char text[GEO_VALUE_TEXT_SIZE];
        gobject** reference;  // an owned box holding the referenced object, or null
    };
    class SubExpList : public ZRList {
      public:
        SubExpCell* cell(ZRList::Cell* c) const { return static_cast<SubExpCell*>(c->data); }
    };

    gexpression() = default;
    ~gexpression() override;
    int32_t class_id() const override { return GEO_CLASS_EXPRESSION; }
    int32_t ce_type() const override { return GEO_CE_ANNOTATION; }
    bool is_numeric() const override { return true; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    void mark_from_parents() override;
    gobject* copy_into(ZRList& copies) override;
    void copy_geometry(const gexpression& other);
    void save_geometry();
    void swap_geometry();

    // Takes the text as the new formula: -1 when taken; otherwise the number of bytes read when
    // a reference was refused (the "Invalid Measurement" box shown), or 0 when the evaluation
    // failed (its error box shown). The previous formula stays in force on any refusal.
    int parse(const char* text, GeometryModel& document);
    // Recomputes the value text (label + value) unless the document edits this expression.
    void update_value(GeometryModel& document);
    void source_text(char* buffer, size_t size) const;
    // The evaluation text; empty (and the box of error 4 shown) when it reaches 770 bytes or
    // when the references nest too deep (a cycle of expressions: the box of error 7).
    void eval_text(char* buffer, size_t size, GeometryModel* document) const;
    bool refers_to(const char* own_name) const;
    static void reference_text(const gobject* object, char* buffer, size_t size);
    void edit_text(char* buffer, size_t limit) const;

    SubExpList& current_list() { return lists[index]; }
    const SubExpList& current_list() const { return lists[index]; }

    char value_text[GEO_VALUE_TEXT_SIZE] = {};
    int32_t index = 0;
    SubExpList lists[2];
    SubExpList saved_list;
    int32_t value_kind = 0;

    static void free_cells(SubExpList& list);
    // Empties the destination, then appends a copy of every cell (each with its own box).
    static bool copy_cells(SubExpList& destination, const SubExpList& source);
    static SubExpCell* new_cell();

  private:
    bool resolve_cell(SubExpCell& cell, GeometryModel& document) const;
    // Appends the evaluation text at a nesting depth; false when it is too deep or too long.
    bool append_eval(char* buffer, size_t size, size_t& length, int depth, bool checked,
                     bool& too_deep) const;
    bool refers_to_depth(const char* own_name, int depth) const;
};

// Appends the text when the result stays within the limit (true); otherwise fills the buffer to
// the limit and ends it with the character 0xE6 0x91 (false).
bool geo_text_append_limited(size_t limit, char* buffer, const char* text);
// The cell text without its "@" and without a final X or Y; whether it ends with X or Y.
void geo_cell_ref_name(const char* cell, char* name, size_t size);
bool geo_cell_has_axis(const char* cell);
