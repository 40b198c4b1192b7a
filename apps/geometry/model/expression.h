// Expression annotations: a text on the drawing whose value is computed from measurements and
// other expressions, typed as @1*2+@2 (@ and a number name an object). The text is held as a
// list of cells, references and the plain text between them; each reference is replaced by its
// value in parentheses and the joined text is run through the calculator's command evaluator.
//
// What an expression reads of the objects it refers to is the annotation's caption and number
// format and the measurement's value text, pair and figure label (annotation.h, measurement.h).
// Boxes the expression shows go through the GeometryModel (the application shows them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/measurement.h"

constexpr size_t GEO_VALUE_TEXT_SIZE = 256;   // 255 bytes and a terminator
constexpr size_t GEO_EVAL_TEXT_LIMIT = 770;   // an evaluation text this long is refused
constexpr int GEO_EXPRESSION_MAX_DEPTH = 16;  // references followed through expressions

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
    const char* display_text() override { return value_text; }
    int reference_values() override { return 1; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    void mark_from_parents() override;
    // A copy is a plain text label showing the value at the time of copying.
    const char* copied_text() override { return value_text; }
    // The record, text, setting and formula of another expression.
    void copy_geometry(gobject* other) override;
    // The formula too is kept and exchanged with the annotation's state.
    void save_geometry() override;
    void swap_geometry() override;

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
    // The cells' edit texts; false when one did not fit whole.
    bool edit_text(char* buffer, size_t limit) override;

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

// The cell text without its "@" and without a final X or Y; whether it ends with X or Y.
void geo_cell_ref_name(const char* cell, char* name, size_t size);
bool geo_cell_has_axis(const char* cell);
