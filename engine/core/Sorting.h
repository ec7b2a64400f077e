#pragma once
// Draw order of whatever an object shows: sorting layer, then sorting order, then depth (z).
// Renderers implement it; pointer and physics queries use it to find the front-most object.

namespace engine {

class Sortable {
public:
    virtual ~Sortable() = default;
    virtual int SortingLayer() const = 0;  ///< higher layers draw over lower ones
    virtual int SortingOrder() const = 0;  ///< within a layer, higher orders draw on top
};

}  // namespace engine
