// Cost of turning primitives into triangles (the part of drawing every backend shares).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "null_canvas.h"
#include "platform/canvas.h"

namespace {

using namespace tolvane;

void BM_ConcavePolygon(benchmark::State& state) {
    std::vector<Vec2> star;
    const int points = static_cast<int>(state.range(0));
    // Dividing by `points` leaves the last vertex one step short of a full turn, so the first is
    // not repeated.
    for (int i = 0; i < points; ++i) {
        const float angle = static_cast<float>(i) / points * 6.2831853f;
        // Even vertices are tips and odd ones notches: 16 points give 8 of each. The arguments are
        // even, so the alternation also holds across the closing edge.
        const float radius = (i % 2 == 0) ? 100.0f : 45.0f;
        star.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
    }
    NullCanvas canvas;
    const Color color[] = {Color::white()};
    for (auto _ : state) canvas.draw_polygon(star, color);
    // One item is a whole polygon, so the rate falls as the vertex count grows.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcavePolygon)->Arg(16)->Arg(64)->Arg(256);

void BM_Polyline(benchmark::State& state) {
    std::vector<Vec2> line;
    // About six sine waves across 398 units, so the stroke keeps changing direction.
    for (int i = 0; i < 200; ++i) line.push_back({i * 2.0f, std::sin(i * 0.2f) * 30.0f});
    NullCanvas canvas;
    const Color color[] = {Color::white()};
    for (auto _ : state) canvas.draw_polyline(line, color, 3.0f);
}
BENCHMARK(BM_Polyline);

void BM_Circles(benchmark::State& state) {
    NullCanvas canvas;
    // The reported time covers 100 circles, not one.
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) canvas.draw_circle({i * 3.0f, 10.0f}, 6.0f, Color::white());
}
BENCHMARK(BM_Circles);

}  // namespace
