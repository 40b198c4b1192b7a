// The functions that the Geometry walks and searches evaluate: the function of a typed
// expression (the formula of a function graph), evaluated by the system evaluator through the
// graph engine's prepared forms; and the three functions that read a GeoGraph as a parametric
// curve (its x, its y, and its distance from a point).
//
// Evaluating an expression writes the calculator's variables X (the argument) and Y (the value),
// as a graph plot does, and runs in radians whatever the SETUP's angle unit, which is put back
// after every evaluation. The coordinate functions hold a graph they do not own and must not
// outlive it. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_walker.h"

constexpr size_t GEO_EXPRESSION_BYTES = 256;

class CASExpressionFunction : public SCFunction {
  public:
    // Copies the token text (at most 255 bytes and a terminator).
    explicit CASExpressionFunction(const uint8_t* tokens);
    // The expression at X = t: undefined where it fails (the error code stays in the value).
    GeoNum evaluate(const GeoNum& t) override;
    SCFunction* clone() const override;

    uint8_t expression[GEO_EXPRESSION_BYTES] = {};
};

class SCGraphX : public SCFunction {
  public:
    explicit SCGraphX(GeoGraph& graph) : graph_(graph) {}
    GeoNum evaluate(const GeoNum& t) override { return graph_.x_at(t); }
    SCFunction* clone() const override { return new SCGraphX(graph_); }

  private:
    GeoGraph& graph_;
};

class SCGraphY : public SCFunction {
  public:
    explicit SCGraphY(GeoGraph& graph) : graph_(graph) {}
    GeoNum evaluate(const GeoNum& t) override { return graph_.y_at(t); }
    SCFunction* clone() const override { return new SCGraphY(graph_); }

  private:
    GeoGraph& graph_;
};

// The distance from a point to the graph's point at t (undefined where a coordinate is).
class SCGraphDist : public SCFunction {
  public:
    SCGraphDist(GeoGraph& graph, const GeoPoint& point) : graph_(graph), point_(point) {}
    GeoNum evaluate(const GeoNum& t) override;
    SCFunction* clone() const override { return new SCGraphDist(graph_, point_); }

  private:
    GeoGraph& graph_;
    GeoPoint point_;
};
