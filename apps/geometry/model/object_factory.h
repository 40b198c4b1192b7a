// The object factory of Geometry documents (factory id 2): a new default-constructed object for
// the class id of every relation, congruence mark and annotation class of the model, and, through
// the creator its owner passes, for the figure classes. Every class the model writes is one this
// factory re-creates (the tangency of a line and a conic included), so that a saved figure reads
// back whole; any other id answers null, which the reading file turns into a clean failure.
#pragma once

#include <cstdint>

#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/persist/zr_stream.h"

constexpr int32_t GEO_OBJECT_FACTORY_ID = 2;

using GeoFigureCreator = gobject* (*)(int32_t class_id);

class gobject_factory : public ZRObjectFactory {
  public:
    explicit gobject_factory(GeoFigureCreator figures = nullptr) : figures_(figures) {}
    ZRSequenceableObject* create(int32_t class_id) override;
    int32_t factory_id() const override { return GEO_OBJECT_FACTORY_ID; }

  private:
    GeoFigureCreator figures_;
};
