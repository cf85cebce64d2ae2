#pragma once
// The canvas the benches draw on: it builds every primitive's geometry and throws it away, so only
// the painters' and the canvas's own work are measured.

#include <benchmark/benchmark.h>

#include <span>

#include "platform/canvas.h"

namespace tolvane {

class NullCanvas final : public Canvas {
  protected:
    void submit(const TextureRef&, std::span<const Vertex> vertices, std::span<const int>) override {
        benchmark::DoNotOptimize(vertices.data());
    }
};

}  // namespace tolvane
