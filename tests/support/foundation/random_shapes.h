#pragma once

#include "foundation/math/bih.h"

#include <random>
#include <vector>

struct Ray {
    nVector origin;
    nVector direction;
};

/// The same random shapes on every run, without touching the engine's generator.
class RandomShapes {
public:
    float Float(float low, float high) { return std::uniform_real_distribution<float>(low, high)(generator); }
    nVector Vector(float low, float high) { return {Float(low, high), Float(low, high), Float(low, high)}; }
    nVector Direction() { return Vector(-1, 1).Normalize(); }

    /// With its lower corner within `range` of the origin along each axis.
    nMinMax Box(float range, float max_size)
    {
        const nVector corner = Vector(-range, range);
        return {corner, corner + Vector(0, max_size)};
    }

    std::vector<nMinMax> Boxes(size_t count, float range, float max_size)
    {
        std::vector<nMinMax> boxes(count);
        for (nMinMax& box : boxes)
            box = Box(range, max_size);
        return boxes;
    }

private:
    std::mt19937 generator;
};

/// A hierarchy whose items are the boxes themselves.
class BoxBIH : public nBIH {
public:
    explicit BoxBIH(std::vector<nMinMax> item_boxes) : boxes(std::move(item_boxes)) {}

    bool BuildFromBoxes() { return Build(boxes); }

    /// The distance to the nearest box, or -1, by testing them all.
    float BruteForce(const nVector& origin, const nVector& direction) const
    {
        nBIHTrace trace{.origin = origin, .direction = direction};
        for (const nMinMax& box : boxes)
            TraceBox(box, trace);
        return trace.best;
    }

protected:
    void TraceLeaf(const nBIHNode& leaf, float, float, nBIHTrace& trace) override
    {
        for (const unsigned item : GetItems(leaf))
            TraceBox(boxes[item], trace);
    }

private:
    static void TraceBox(const nMinMax& box, nBIHTrace& trace)
    {
        float enter = 0, leave = 0;
        if (box.IntersectRay(trace.origin, trace.direction, enter, leave) && (!trace.hit || enter < trace.best)) {
            trace.hit = true;
            trace.best = enter;
        }
    }

    std::vector<nMinMax> boxes;
};
