// Transform objects: a map of the plane kept as a transform record (matrix, inverse, determinant,
// length factor) and rebuilt from its parameters whenever its defining object moves. gtransform
// is the plain transform (a typed translation keeps the record it was made with);
// gcentral_transform holds a centre and a parameter (grotation an angle in radians, gdilatation
// a factor); greflection a mirror line; gtranslation a vector. Images of other objects follow a
// transform through the image relations (gimage, relations.h) and construct_transformation_image.
//
// Each class keeps a saved copy of its record and parameters for undo. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/model/gobject.h"

class gtransform : public gobject {
  public:
    // The identity; the mapping flag as given (1 only for the plain transform of a typed
    // translation).
    explicit gtransform(uint8_t mapping = 0);
    // The current matrix and its inverse (nine numbers each).
    void write(ZRWriteMCSFile& file) override;
    // Rebuilt from the first two rows of each matrix (third rows 0 0 1, determinant and length
    // factor recomputed).
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_TRANSFORM; }
    void mark_from_parents() override;
    void save_state() override;
    int swap_state() override;
    void mark_dependent() override { flags |= GEO_FLAG_DEPENDENT; }
    bool make_construction(construction*& out, bool build) override;
    const GeoTransform* transform_record() const override { return &current; }
    void rebuild_transform() override { recompute(); }
    // Whether the transform makes images (the mapping flag in the base).
    virtual bool can_map() const { return mapping != 0; }
    // Replaces the record from the parameters and sets the defined and computed marks; nothing
    // in the base.
    virtual void recompute() {}

    GeoTransform current;
    GeoTransform saved_record;
    uint8_t mapping;
};

// A transform about a centre, with one parameter.
class gcentral_transform : public gtransform {
  public:
    gcentral_transform() = default;
    gcentral_transform(const GeoNum& parameter, const GeoPoint& centre);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    void save_state() override;
    int swap_state() override;
    bool make_construction(construction*& out, bool build) override;
    // The centre becomes the saved centre's image; the record is rebuilt.
    void apply_transform(const GeoTransform& t) override;
    bool can_map() const override { return true; }
    void set_transform_centre(const GeoPoint& p) override { centre = p; }
    GeoPoint point() const override { return centre; }

    GeoPoint centre{};
    GeoPoint saved_centre{};
    GeoNum parameter{};
    GeoNum saved_parameter{};
    int32_t half_turn = 0;
};

class grotation : public gcentral_transform {
  public:
    grotation() = default;
    // The angle in radians about the centre.
    grotation(const GeoNum& angle, const GeoPoint& centre);
    int32_t class_id() const override { return GEO_CLASS_ROTATION; }
    int32_t ce_type() const override { return 7; }
    void recompute() override;
};

class gdilatation : public gcentral_transform {
  public:
    gdilatation() = default;
    gdilatation(const GeoNum& factor, const GeoPoint& centre);
    int32_t class_id() const override { return GEO_CLASS_DILATATION; }
    int32_t ce_type() const override { return 6; }
    void recompute() override;
};

class greflection : public gtransform {
  public:
    // The mirror line (1, 0, 0).
    greflection();
    explicit greflection(const GeoLine& mirror);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_REFLECTION; }
    void save_state() override;
    int swap_state() override;
    bool make_construction(construction*& out, bool build) override;
    bool can_map() const override { return true; }
    void recompute() override;
    void set_transform_mirror(const GeoLine& l) override { mirror = l; }
    GeoLine transform_mirror() const override { return mirror; }

    GeoLine mirror;
    GeoLine saved_mirror;
};

class gtranslation : public gtransform {
  public:
    gtranslation() = default;
    explicit gtranslation(const GeoPoint& vector);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_TRANSLATION; }
    void save_state() override;
    int swap_state() override;
    bool make_construction(construction*& out, bool build) override;
    bool can_map() const override { return true; }
    void recompute() override;
    GeoPoint direction() const override { return vector; }
    void set_transform_vector(const GeoPoint& v) override { vector = v; }

    GeoPoint vector{};
    GeoPoint saved_vector{};
};
