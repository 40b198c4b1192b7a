// Text annotations: a text placed on the figure, the base of the measurement labels and the
// expressions. Its position lives in world coordinates (it moves with the plane when the view is
// panned or zoomed) or in screen pixels (screen anchored: it stays where it is on the screen);
// its text has at most 31 bytes; it remembers the world box of its text as last drawn, which
// picking and highlighting use; and it keeps a two-number setting (column, row) that the
// measurements read as their number format.
//
// Texts never run past their fields: a longer text is cut at 31 bytes without splitting a
// two-byte character. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/gobject.h"

constexpr size_t GEO_ANNOTATION_TEXT_SIZE = 32;  // 31 bytes and a terminator
constexpr int32_t GEO_ATTACHMENT_FREE = -999;
// The column that asks for a free setting, and the one a free setting is stored as.
constexpr int32_t GEO_ATTACHMENT_CLEAR_COLUMN = 3;

class gannotation : public gbasic_geomobj {
  public:
    // For reading: screen anchored, column 1, row 2.
    gannotation();
    // At a world point: not screen anchored, column 1, row 2, empty text.
    explicit gannotation(const GeoPoint& at);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_ANNOTATION; }
    int32_t ce_type() const override { return GEO_CE_ANNOTATION; }
    // A plain label (an annotation) with the name, the copy text, the setting and the anchoring.
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    // With the flag: the anchor's box, true only when not screen anchored; without: the label
    // box, true.
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    // The label box framed (mode 0 only).
    int draw_highlighted(GeoPlane& plane, int mode) override;
    void copy_geometry(gobject* other) override;
    void get_attachment(int32_t& column, int32_t& row, int flag) const override;
    bool set_attachment(int32_t column, int32_t row) override;
    void clear_attachment() override;
    bool is_screen_anchored() const override { return screen_anchored != 0; }
    void sync_position(GeoPlane& plane, int anchored) override;
    void move_label(int32_t dx, int32_t dy) override;
    void save_geometry() override;
    void swap_geometry() override;

    virtual const char* get_text();
    virtual void set_text(const char* text);
    // The text of the plain label that stands for the annotation in a copy: its own text here,
    // the value shown at the time of copying in a measurement or an expression.
    virtual const char* copied_text() { return get_text(); }
    // Subclasses compute their text here before drawing.
    virtual void update_text(GeoPlane&) {}
    virtual const char* display_text() { return get_text(); }
    // The text that edits the annotation in an expression, within the limit: true when it is a
    // text of its own (a figure's shape character and points; an expression's cells), false
    // for the plain reference.
    virtual bool edit_text(char*, size_t) { return false; }
    // 1 for a single value, 2 for a pair, 0 for none: which reference labels area calculation
    // shows beside the annotation.
    virtual int reference_values() { return 0; }

    // The text drawn at the anchor with the highlight and colour; the label box updated.
    void draw_label(GeoPlane& plane, bool highlighted, int colour, int request);
    void store_box(const GeoBox& box) { label_box = box; }
    GeoBox box() const { return label_box; }

    char text[GEO_ANNOTATION_TEXT_SIZE] = {};
    char saved_text[GEO_ANNOTATION_TEXT_SIZE] = {};
    GeoBox label_box{};
    uint8_t screen_anchored = 1;
    uint8_t saved_screen_anchored = 0;
    int32_t screen_x = 0;
    int32_t screen_y = 0;
    int32_t saved_screen_x = 0;
    int32_t saved_screen_y = 0;
    int32_t column = 1;
    int32_t row = 2;
    int32_t saved_column = 1;
    int32_t saved_row = 2;
};

// Copies a calculator text into a field of the size: cut at the end of the field without
// splitting a two-byte character, always terminated.
void geo_copy_text_bounded(char* out, size_t size, const char* text);
// Appends the text when the result stays within the limit (true); otherwise fills the buffer to
// the limit and ends it with the character 0xE6 0x91 (false).
bool geo_text_append_limited(size_t limit, char* buffer, const char* text);
