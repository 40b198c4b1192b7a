// The object factory of Geometry documents (factory id 2): a new default-constructed object for
// the class id of every figure, relation, congruence mark, transform and annotation class of the
// model, and, through the creator its owner passes, for the classes built above the model (the
// function graphs and point plots). Every class that is written is one this factory re-creates
// (the plain ellipse of an image and the tangency of a line and a conic included), so that a
// saved figure reads back whole; the abstract bases (graph 16) and every id of no class answer
// null, which the reading file turns into a clean failure.
#pragma once

#include <cstdint>

#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/selection.h"

constexpr int32_t GEO_OBJECT_FACTORY_ID = 2;

using GeoFigureCreator = gobject* (*)(int32_t class_id);

class gobject_factory : public ZRObjectFactory {
  public:
    // The creators of the classes built above the model: figures (function graphs, point plots)
    // and the selection kinds the measurements it makes read, with the document they are read
    // into (the model of the selections read; may be null).
    explicit gobject_factory(GeoFigureCreator figures = nullptr,
                             GeoSelectionMaker selections = nullptr,
                             GeometryModel* document = nullptr)
        : figures_(figures), selections_(selections), document_(document) {}
    ZRSequenceableObject* create(int32_t class_id) override;
    int32_t factory_id() const override { return GEO_OBJECT_FACTORY_ID; }

  private:
    GeoFigureCreator figures_;
    GeoSelectionMaker selections_;
    GeometryModel* document_;
};
