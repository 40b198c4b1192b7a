// Congruence marks: a mark states that two segments have the same length. It is a document
// object with a geometry record of its own, tied to the segments' end points by relations the
// planner chooses from; the construction built from the chosen relation moves one end point so
// that the lengths agree. gcongruence3 joins two segments that share an end point, gcongruence4
// two separate segments.
#pragma once

#include "apps/geometry/model/relations.h"

class gcongruence : public gbasic_geomobj {
  public:
    int32_t ce_type() const override { return GEO_CE_CONGRUENCE; }
    bool is_defined() const override;
    void mark_from_parents() override;
    void select_from_parents() override;
    void mark_dependent() override;

    gobject* first_segment() const { return segment1; }
    gobject* second_segment() const { return segment2; }
    // Both segments and the mark shown.
    bool shown() const;
    int32_t first_tick_count() const { return segment1 != nullptr ? segment1->tick_count() : 0; }

    gobject* segment1 = nullptr;
    gobject* segment2 = nullptr;

  protected:
    virtual void relations_of(gobject* out[4]) const = 0;
};

class gcongruence4 : public gcongruence {
  public:
    gcongruence4() = default;
    gcongruence4(gobject* first, gobject* second);
    int32_t class_id() const override { return GEO_CLASS_CONGRUENCE4; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    void unlink_relations() override;
    void relation_bound(gobject* relation) override;
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel& document) override;
    bool make_construction(construction*& out, bool build) override;

    gdistance* distance[4] = {};

  protected:
    void relations_of(gobject* out[4]) const override;
};

class gcongruence3 : public gcongruence {
  public:
    gcongruence3() = default;
    gcongruence3(gobject* common, gobject* first, gobject* second);
    int32_t class_id() const override { return GEO_CLASS_CONGRUENCE3; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    void unlink_relations() override;
    void relation_bound(gobject* relation) override;
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel& document) override;
    bool make_construction(construction*& out, bool build) override;
    // C and the far ends A (first segment) and B (second segment).
    void set_common_point(gobject* common);

    gobject* common = nullptr;
    gobject* far_a = nullptr;
    gobject* far_b = nullptr;
    gincidence* incidence = nullptr;
    gdistance* distance_a = nullptr;
    gdistance* distance_b = nullptr;

  protected:
    void relations_of(gobject* out[4]) const override;
};
