// One picture of every energy painter, full effects on the left half and reduced effects on the
// right, to check the looks by eye: lasers of half widths 4 and 20 through their fade, the violet,
// gold and drone arcs, plain lightning, thunder through its first ticks, the evolved beams, laser
// impacts and the electron. Colours are the packaged weapons' own.
//   tool_energy_gallery OUT.png

#include <string>

#include "effects/energy_effects.h"
#include "gallery_game.h"
#include "halves_picture.h"
#include "picture_tool.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/flight_data.h"

using namespace tolvane;
namespace EE = EnergyEffects;

namespace {

constexpr int HALF = 360;
constexpr int HEIGHT = 1180;

void draw_half(Canvas& canvas, const FlightData& data, bool quiet) {
    const Color w08 = data.weapon_color("W08"), w08_light = data.weapon_color("W08", "highlight");
    const Color w02 = data.weapon_color("W02"), w02_light = data.weapon_color("W02", "highlight");
    const Color drone = Color::from_hex("#4CFFB0"), drone_light = Color::from_hex("#E8FFF4");

    // Lasers: half width 4 fading in (age 3) and steady, half width 20 steady and fading out.
    EE::draw_laser(canvas, {34, 330}, {34, 40}, 4.0, 3, 90, quiet);
    EE::draw_laser(canvas, {84, 330}, {84, 40}, 4.0, 30, 90, quiet);
    EE::draw_laser(canvas, {170, 330}, {170, 40}, 20.0, 30, 90, quiet);
    EE::draw_laser(canvas, {290, 330}, {290, 40}, 20.0, 87, 90, quiet);
    // A short beam: rings but no windings.
    EE::draw_laser(canvas, {330, 330}, {330, 310}, 4.0, 30, 90, quiet);

    // Power arcs: the electric gun's shot, the evolved (gold) line, a drone chain, a long arc.
    EE::draw_power_arc(canvas, {20, 420}, {170, 370}, 4, 13, quiet, w08, w08_light, quiet ? 0.5 : 0.95,
                       196613);
    EE::draw_power_arc(canvas, {190, 420}, {340, 370}, 4, 13, quiet, w08, w08_light, EE::FADE_BY_AGE, 393226,
                       true, true);
    EE::draw_power_arc(canvas, {20, 480}, {170, 450}, 4, 15, quiet, drone, drone_light, 0.9, 197, false,
                       false);
    EE::draw_power_arc(canvas, {190, 500}, {340, 440}, 9, 13, quiet, w08, w08_light, EE::FADE_BY_AGE, 7, true,
                       true);
    EE::draw_power_arc(canvas, {20, 560}, {340, 520}, 1, 13, quiet, w08, w08_light, 1.0, 1234);

    // Plain lightning of another weapon's chain, early and late in its life.
    EE::draw_lightning(canvas, {20, 610}, {160, 590}, 0, 13, quiet, w02, w02_light);
    EE::draw_lightning(canvas, {190, 610}, {340, 590}, 8, 13, quiet, w02, w02_light);

    // Thunder at ages 0, 2, 4 and 9 of 15.
    const int ages[] = {0, 2, 4, 9};
    for (int i = 0; i < 4; ++i)
        EE::draw_thunder(canvas, {45.0f + 90.0f * i, 780.0f}, ages[i], 15, quiet, w08, w08_light,
                         131 * (i + 1));

    // Evolved beams: the gold beam and a matrix side beam.
    EE::draw_evolved_beam(canvas, {20, 840}, {340, 820}, 1.3, Color::from_hex("#FFBD4E"), 1.0, quiet);
    EE::draw_evolved_beam(canvas, {20, 890}, {340, 870}, 6.0, Color::from_hex("#3CCBFF"), 0.94, quiet);

    // Laser impacts at progress 0, 0.3 and 0.7.
    const double progress[] = {0.0, 0.3, 0.7};
    for (int i = 0; i < 3; ++i)
        EE::draw_laser_impact(canvas, {60.0f + 120.0f * i, 960.0f}, progress[i], quiet);

    // Electrons at ages 0, 10 and 20.
    for (int i = 0; i < 3; ++i)
        EE::draw_electron(canvas, {60.0f + 120.0f * i, 1060.0f}, 10 * i, quiet, w08, w08_light);
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    // The arcs end in the packaged spark pose.
    GalleryGame game;
    if (!game.ready()) return 1;
    const FlightData& data = game.data();
    const bool ok = save_halves(argv[1], HALF, HEIGHT,
                                [&](Canvas& canvas, bool quiet) { draw_half(canvas, data, quiet); });
    return ok ? 0 : 1;
}
