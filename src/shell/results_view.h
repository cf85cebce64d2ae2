#pragma once
// The results of a run: the overlay over the finished flight with the outcome, the stars, the
// clear-quality score, the condition, the rewards and the way on; and the drawn stars and
// confetti that celebrate it.

#include <array>
#include <optional>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/ui/control.h"

namespace tolvane {

class Main;

namespace ResultsView {

// The button rows on the overlay's band.
inline constexpr float ACTION_Y = 473.0f;
inline constexpr float ACTION_HEIGHT = 44.0f;
inline constexpr float ACTION_GAP = 8.0f;

// Settles the run unless an award settled before is handed over, and builds the results overlay
// on the host. Only the first showing of a run passes `sound`.
void show_result(Main& host, const RunResult& result, bool sound,
                 const std::optional<Json>& committed = std::nullopt);

// The stars of the rating, or the confetti of a win, drawn in code. Reduced effects never animate
// and draw no confetti; a skipped control shows its final state at once.
class Effects final : public ui::Control {
  public:
    static constexpr std::array<Color, 5> COLORS = {
        Color::rgba8(0xF0, 0xB8, 0x4B), Color::rgba8(0x82, 0xCF, 0xE5), Color::rgba8(0xB5, 0x9A, 0xE5),
        Color::rgba8(0x91, 0xC9, 0xAF), Color::rgba8(0xE8, 0x93, 0x9A)};
    // Animation stops after this many seconds; confetti is gone after CONFETTI_END.
    static constexpr double ANIMATION_END = 3.4;
    static constexpr double CONFETTI_END = 3.1;
    static constexpr int CONFETTI_PIECES = 64;

    Effects(std::int64_t stars, bool confetti, bool quiet);
    double elapsed = 0.0;
    std::int64_t stars = 0;
    bool confetti = false;
    bool quiet = false;
    bool skipped = false;

    // Whether star i (0..2) is lit now.
    bool star_lit(int i) const;
    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  private:
    void draw_confetti(Canvas& canvas) const;
    void draw_stars(Canvas& canvas) const;
};

}  // namespace ResultsView

}  // namespace tolvane
