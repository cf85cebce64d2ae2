/*
 * Paints the armour look from polygons and lines, without images. draw picks a painter by mode,
 * and look supplies the face and border colours, which for button-like modes follow the state of
 * the parent button. process compares that state as one number and requests a redraw when it
 * changes. The painters layer from back to front, so the order of their calls decides what stays
 * visible.
 */
#include "shell/armor_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/ui/controls.h"

namespace tolvane {

namespace {

// The alpha argument replaces the alpha of the parsed colour, so leaving it out gives an opaque
// one.
Color hex(std::string_view text, float alpha = 1.0f) {
    return Color::from_hex(text).with_alpha(alpha);
}

void line(Canvas& canvas, Vec2 from, Vec2 to, Color color, float width = 1.0f) {
    canvas.draw_line(from, to, color, width);
}

void polygon(Canvas& canvas, std::initializer_list<Vec2> points, Color fill) {
    const std::vector<Vec2> list(points);
    const Color colors[] = {fill};
    canvas.draw_polygon(list, colors);
}

void rimmed_polygon(Canvas& canvas, std::initializer_list<Vec2> points, Color fill, Color rim,
                    float width = 1.0f) {
    const std::vector<Vec2> list(points);
    const Color fills[] = {fill};
    canvas.draw_polygon(list, fills);
    const Color rims[] = {rim};
    canvas.draw_polyline(list, rims, width, true);
}

// Points of a glyph turned by an angle about the origin, moved to a centre.
std::vector<Vec2> placed(std::initializer_list<Vec2> points, Vec2 centre, float turn = 0.0f) {
    // Turns first and moves afterwards, so glyph points are written relative to the glyph's own
    // centre. With y pointing down a negative angle lifts the right side: (10, 0) turned by -0.5
    // lands at about (8.8, -4.8) from the centre.
    const float cs = std::cos(turn), sn = std::sin(turn);
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2 p : points) out.push_back(centre + Vec2(p.x * cs - p.y * sn, p.x * sn + p.y * cs));
    return out;
}

void glyph_part(Canvas& canvas, const std::vector<Vec2>& points, Color fill) {
    const Color fills[] = {fill};
    canvas.draw_polygon(points, fills);
}

void glyph_rim(Canvas& canvas, const std::vector<Vec2>& points, Color rim, float width) {
    const Color rims[] = {rim};
    canvas.draw_polyline(points, rims, width, true);
}

void glyph_line(Canvas& canvas, Vec2 centre, float turn, Vec2 from, Vec2 to, Color color,
                float width = 1.0f) {
    // Both ends take the same turn and shift as the filled parts, so a detail line stays on its
    // part when the glyph is tilted.
    const auto ends = placed({from, to}, centre, turn);
    canvas.draw_line(ends[0], ends[1], color, width);
}

// Corners run clockwise from the top left; callers pick them by index in that order.
std::vector<Vec2> box(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

}  // namespace

namespace Armor {

Color lightened(Color color, float by) {
    // Moves each channel the given share of the way to white and keeps alpha: 0.5 lightened by 0.2
    // becomes 0.6.
    return Color(color.r + (1.0f - color.r) * by, color.g + (1.0f - color.g) * by,
                 color.b + (1.0f - color.b) * by, color.a);
}

Color darkened(Color color, float by) {
    // Scales the channels towards black and keeps alpha: 0.5 darkened by 0.2 becomes 0.4.
    return Color(color.r * (1.0f - by), color.g * (1.0f - by), color.b * (1.0f - by), color.a);
}

void shape(Canvas& canvas, const Rect2& rect, Color color, Color border, float cut) {
    const auto corners = ArmorSurface::outline(rect, cut);
    const Color fills[] = {color};
    canvas.draw_polygon(corners, fills);
    // A border with zero alpha means no rim at all; draw_plate relies on this to hide its border.
    if (border.a > 0.0f) {
        const Color rims[] = {border};
        canvas.draw_polyline(corners, rims, 1.0f, true);
    }
}

void bolt(Canvas& canvas, Vec2 point) {
    canvas.draw_circle(point, 1.8f, hex("#657C8B"));
    canvas.draw_rect(Rect2(point.x - 0.8f, point.y - 0.4f, 1.6f, 0.8f), hex("#0C1524"));
}

}  // namespace Armor

ArmorSurface::ArmorSurface() {
    // The skin lies within its button's area, so it must let the pointer through for the button to
    // get hover and press.
    mouse_filter = ui::MouseFilter::ignore;
}

// Eight corners, clockwise on screen from the left end of the top edge. A 100 x 40 rectangle at
// the origin with cut 8 starts (8, 0), (92, 0), (100, 8), (100, 32). The order matters to callers
// that derive outward normals from it. The cut is not clamped, so it should stay within half the
// shorter side or the edges cross.
std::array<Vec2, 8> ArmorSurface::outline(const Rect2& rect, float cut) {
    const float left = rect.position.x, top = rect.position.y;
    const float right = left + rect.size.x, bottom = top + rect.size.y;
    return {{{left + cut, top},
             {right - cut, top},
             {right, top + cut},
             {right, bottom - cut},
             {right - cut, bottom},
             {left + cut, bottom},
             {left, bottom - cut},
             {left, top + cut}}};
}

// These modes take their colours from the parent button and are watched per frame; the others show
// fill and edge as they were set.
bool ArmorSurface::follows_button() const {
    return mode == ArmorMode::button || mode == ArmorMode::mech_button || mode == ArmorMode::nav_button ||
           mode == ArmorMode::slot;
}

// Packs the visible state into bits: disabled 1, hovered 2, pressed 4, active 8, so a hovered
// active button gives 10. Fill, edge, primary and emphasis are not part of the number, so changing
// one of them needs its own redraw request.
int ArmorSurface::button_state() const {
    const auto* button = dynamic_cast<const ui::Button*>(parent());
    if (!button) return active ? 8 : 0;
    const ui::ButtonState drawn = button->draw_state();
    int number = 0;
    if (button->disabled()) number += 1;
    if (button->is_hovered() || drawn == ui::ButtonState::hover) number += 2;
    if (drawn == ui::ButtonState::pressed) number += 4;
    if (active) number += 8;
    return number;
}

bool ArmorSurface::parent_pressed() const {
    const auto* button = dynamic_cast<const ui::Button*>(parent());
    return button && button->draw_state() == ui::ButtonState::pressed;
}

ArmorSurface::Look ArmorSurface::look() const {
    // Starts from the surface's own colours, which is also the final answer for a mode that
    // follows no button or a parent that is not one.
    Look shown{fill, edge};
    const auto* button = dynamic_cast<const ui::Button*>(parent());
    if (!follows_button() || !button) return shown;
    const ui::ButtonState drawn = button->draw_state();
    // The order of the tests sets the priority: disabled beats pressed, and pressed beats hover.
    // In each state emphasis keeps a colour based on fill, and otherwise primary chooses the amber
    // set over the blue one where the state has both.
    if (button->disabled()) {
        shown.face = emphasis ? fill : hex("#1A2A39");
        shown.border = emphasis ? edge : hex("#3D5365");
    } else if (drawn == ui::ButtonState::pressed) {
        shown.face = emphasis ? Armor::lightened(fill, 0.05f) : primary ? hex("#CE9534") : hex("#29485B");
        shown.border = edge;
    } else if (drawn == ui::ButtonState::hover || button->is_hovered()) {
        shown.face = emphasis ? Armor::lightened(fill, 0.12f) : primary ? hex("#F8CC73") : hex("#254358");
        shown.border = emphasis ? edge : hex("#82CFE5");
    }
    // Comes last so the amber border of an active item overrides the state's border, even when
    // disabled; an emphasised surface keeps its own edge.
    if (active && !emphasis) shown.border = hex("#F0B84B");
    return shown;
}

// Mode and parent are examined here, once per entry, so set the mode before the surface enters the
// tree if it is to follow its button.
void ArmorSurface::entered_tree() {
    // Button-like skins watch their button every frame; the others redraw only when resized.
    set_process(follows_button() && dynamic_cast<ui::Button*>(parent()) != nullptr);
    queue_redraw();
}

void ArmorSurface::size_changed() {
    queue_redraw();
}

void ArmorSurface::process(double) {
    // Polling replaces signals from the button: the comparison is cheap, and an unchanged number
    // costs no redraw.
    const int now = button_state();
    if (now != state) {
        state = now;
        queue_redraw();
    }
}

void ArmorSurface::draw(Canvas& canvas) {
    const float w = width(), h = height();
    // The painters inset their shapes by up to a few pixels, so a surface this small has no room
    // for a plate.
    if (w < 2.0f || h < 2.0f) return;
    switch (mode) {
        case ArmorMode::station:
            draw_station(canvas);
            return;
        case ArmorMode::nav_icon:
            draw_glyph(canvas);
            return;
        case ArmorMode::panel:
        case ArmorMode::button:
            // Colours are worked out afresh for each draw and not stored, so they match the button
            // at that moment.
            draw_plate(canvas, look());
            return;
        case ArmorMode::mech_button:
        case ArmorMode::nav_button:
            draw_key(canvas, look());
            return;
        case ArmorMode::module:
        case ArmorMode::section:
        case ArmorMode::slot:
            draw_module(canvas, look());
            return;
    }
}

void ArmorSurface::draw_plate(Canvas& canvas, const Look& shown) const {
    const float w = width(), h = height();
    const Color border = show_border ? shown.border : Color::transparent();
    // The half-pixel inset centres the one-pixel border on whole pixels. The cut follows the
    // height on low plates: 30 high gives 5.4, and from about 45 on it stays at 8.
    Armor::shape(canvas, Rect2(0.5f, 0.5f, w - 1.0f, h - 1.0f), shown.face, border,
                 std::min(8.0f, 0.18f * h));
    // The emphasised rim is stroked twice, first wide at 12% of the border's alpha as a glow, then
    // narrow at full strength; the reverse order would veil the sharp line.
    if (emphasis && show_border) {
        const auto rim = outline(Rect2(1.0f, 1.0f, w - 2.0f, h - 2.0f), 8.0f);
        const Color glow[] = {shown.border.with_alpha(shown.border.a * 0.12f)};
        canvas.draw_polyline(rim, glow, 7.0f, true);
        const Color sharp[] = {shown.border};
        canvas.draw_polyline(rim, sharp, 1.8f, true);
    }
    // Tall panels alone get the corner tab and the two bolts, which would crowd the content of a
    // low one. Using fill here is the same as the shown face, because a panel follows no button.
    if (mode == ArmorMode::panel && h > 110.0f) {
        polygon(canvas, {{1, 9}, {9, 1}, {50, 1}, {35, 15}, {1, 15}}, Armor::lightened(fill, 0.08f));
        Armor::bolt(canvas, {12.0f, 9.0f});
        Armor::bolt(canvas, {w - 12.0f, h - 9.0f});
    }
    // The primary mark needs a height of 44 to fit. On a plate 200 wide its three slanted strokes
    // start at x = 166, 173 and 180.
    if (primary && h >= 44.0f) {
        Armor::bolt(canvas, {11.0f, h - 10.0f});
        for (int i = 0; i < 3; ++i) {
            const Vec2 from(w - 34.0f + 7.0f * static_cast<float>(i), h - 9.0f);
            line(canvas, from, from + Vec2(4.0f, -5.0f), hex("#795719"), 1.6f);
        }
    }
}

void ArmorSurface::draw_key(Canvas& canvas, const Look& shown) const {
    const float w = width(), h = height();
    const bool pressed = parent_pressed();
    // The dark housing is drawn first and does not move when pressed, so the face above it seems
    // to sink into it.
    Armor::shape(canvas, Rect2(0.5f, 1.5f, w - 1.0f, h - 2.0f), hex("#08131F"),
                 Armor::darkened(shown.border, 0.2f), 6.0f);
    const float travel = pressed ? 1.5f : 0.0f;
    // At height 48 the face spans y = 2 to 44 at rest and 3.5 to 45.5 when pressed, still inside
    // the housing, which ends at 47.5.
    const Rect2 face(3.0f, 2.0f + travel, w - 6.0f, h - 6.0f);
    // Darkening is added on top of the pressed colour that look has already chosen.
    Armor::shape(canvas, face, pressed ? Armor::darkened(shown.face, 0.12f) : shown.face, shown.border, 4.0f);
    const float face_right = face.position.x + face.size.x;
    const float face_top = face.position.y;
    const float face_bottom = face.position.y + face.size.y;
    // The light line above and the dark line below are measured from the face, so they travel with
    // it; the marks further down are placed from the control and stay put.
    line(canvas, {face.position.x + 5.0f, face_top + 1.0f}, {face_right - 5.0f, face_top + 1.0f},
         primary ? hex("#FFF0C9", 0.22f) : hex("#A6BAC7", 0.24f));
    line(canvas, {face.position.x + 5.0f, face_bottom - 1.0f}, {face_right - 5.0f, face_bottom - 1.0f},
         hex("#0A1722", 0.6f), 1.4f);
    if (mode == ArmorMode::nav_button) {
        polygon(canvas, {{4, 5}, {20, 5}, {15, 10}, {4, 10}},
                primary ? hex("#FFF0BC", 0.35f) : hex("#8EA1AD", 0.32f));
        // Three short ticks 4 px apart, each leaning 2 px right and 3 px up, in the bottom right
        // corner.
        for (int i = 0; i < 3; ++i) {
            const float step = 4.0f * static_cast<float>(i);
            line(canvas, {w - 20.0f + step, h - 9.0f}, {w - 18.0f + step, h - 12.0f},
                 primary ? hex("#93682C") : hex("#526D80"));
        }
    } else {
        line(canvas, {6.0f, 12.0f}, {6.0f, h - 12.0f},
             primary ? hex("#C7A05D", 0.55f) : hex("#678698", 0.55f), 1.3f);
        Armor::bolt(canvas, {w - 9.0f, h - 9.0f});
    }
}

void ArmorSurface::draw_module(Canvas& canvas, const Look& shown) const {
    const float w = width(), h = height();
    // The outer plate has fixed colours; the state or the caller's colours show on the inner face
    // alone.
    Armor::shape(canvas, Rect2(0.5f, 1.5f, w - 1.0f, h - 2.0f), hex("#0A1725"), hex("#344D60"), 7.0f);
    Armor::shape(canvas, Rect2(3.0f, 3.0f, w - 6.0f, h - 6.0f), shown.face, shown.border, 5.0f);
    // The minimum keeps the highlight on a narrow module: it ends at x = 53, or at w - 11 once the
    // width is below 64. The line down the left side is limited by height in the same way.
    line(canvas, {11.0f, 5.0f}, {std::min(53.0f, w - 11.0f), 5.0f}, hex("#A4B6C1", 0.26f), 1.2f);
    line(canvas, {5.0f, 14.0f}, {5.0f, std::min(h - 14.0f, 43.0f)}, hex("#607E91", 0.65f), 1.3f);
    line(canvas, {12.0f, h - 5.0f}, {w - 12.0f, h - 5.0f}, hex("#081623", 0.55f));
    Armor::bolt(canvas, {w - 10.0f, 10.0f});
    if (mode == ArmorMode::section)
        line(canvas, {w - 30.0f, h - 7.0f}, {w - 12.0f, h - 7.0f}, hex("#627D90", 0.7f), 1.5f);
    if (mode == ArmorMode::slot) {
        // The recessed well starts 25 px down and leaves 28 px below it: at height 100 it is 47
        // high and ends at 72. Below a height of 67 it keeps its minimum of 14 and reaches further
        // down.
        Armor::shape(canvas, Rect2(7.0f, 25.0f, w - 14.0f, std::max(14.0f, h - 53.0f)), hex("#101E2D"),
                     hex("#344E60"), 4.0f);
        // This small bar in the top right corner is lit while the slot is active and grey
        // otherwise.
        canvas.draw_rect(Rect2(w - 15.0f, 9.0f, 5.0f, 2.0f),
                         active ? hex("#82CFE5", 0.7f) : hex("#566D7D", 0.5f));
    }
}

void ArmorSurface::draw_station(Canvas& canvas) const {
    const float w = width(), h = height();
    // The left rail ends around e and the right frame begins at s, both as shares of the height,
    // so the composition stretches with the screen: at 640 high they are 403.2 and 409.6.
    const float e = 0.63f * h, s = 0.64f * h;
    // The left rail with its inner line.
    rimmed_polygon(canvas, {{0, 78}, {16, 78}, {31, 94}, {31, e}, {18, e + 14}, {0, e + 14}}, hex("#142433"),
                   hex("#445C6D"));
    line(canvas, {26.0f, 99.0f}, {26.0f, e - 3.0f}, hex("#284252"), 2.0f);
    // Plates down the rail, at least one on a short backdrop.
    const int plates = std::max(1, static_cast<int>(std::floor((e - 152.0f) / 66.0f)));
    // At 640 high (403.2 - 152) / 66 gives 3.8, so three plates start at y = 146, 212 and 278.
    // Each is 54 high in a pitch of 66, which leaves gaps of 12.
    for (int i = 0; i < plates; ++i) {
        const float y = 146.0f + 66.0f * static_cast<float>(i);
        // Starting at x = -5 puts the plate's left corners beyond the screen edge, so it seems to
        // come out of the side.
        Armor::shape(canvas, Rect2(-5.0f, y, 27.0f, 54.0f), hex("#1A2D3C"), hex("#324B5C"), 4.0f);
        line(canvas, {1.0f, y + 3.0f}, {16.0f, y + 3.0f}, hex("#627A89", 0.45f));
        for (const float vent : {33.0f, 37.0f, 41.0f})
            line(canvas, {5.0f, y + vent}, {14.0f, y + vent}, hex("#0C1A29"), 1.5f);
    }
    // The head plate at the top of the rail.
    Armor::shape(canvas, Rect2(-6.0f, 82.0f, 30.0f, 53.0f), hex("#283E4D"), hex("#526B7A"), 5.0f);
    line(canvas, {3.0f, 88.0f}, {14.0f, 88.0f}, hex("#8395A0", 0.6f), 1.4f);
    Armor::bolt(canvas, {8.0f, 96.0f});
    Armor::bolt(canvas, {8.0f, e + 5.0f});
    // The right frame and its plate.
    rimmed_polygon(canvas,
                   {{w, s},
                    {w - 18, s},
                    {w - 31, s + 14},
                    {w - 31, h - 34},
                    {w - 50, h - 15},
                    {w - 90, h - 15},
                    {w - 90, h},
                    {w, h}},
                   hex("#182B3B"), hex("#496171"));
    // Reaches 6 px past the right edge, mirroring the way the left plates run off their side.
    Armor::shape(canvas, Rect2(w - 25.0f, s + 19.0f, 31.0f, 64.0f), hex("#2A4050"), hex("#5B7483"), 5.0f);
    line(canvas, {w - 26.0f, s + 91.0f}, {w - 26.0f, h - 42.0f}, hex("#304C5E"), 2.0f);
    // Three dark slots are counted from the bottom, at h - 105, h - 100 and h - 95, so they keep
    // their place above the foot at any height.
    for (int i = 0; i < 3; ++i) {
        const float y = h - 105.0f + 5.0f * static_cast<float>(i);
        line(canvas, {w - 20.0f, y}, {w - 11.0f, y}, hex("#0B1928"), 2.0f);
    }
    Armor::bolt(canvas, {w - 17.0f, s + 25.0f});
    Armor::bolt(canvas, {w - 14.0f, h - 24.0f});
    // The bottom seam with its amber hatches.
    line(canvas, {18.0f, h - 8.0f}, {w - 94.0f, h - 8.0f}, hex("#2D4658"));
    // The hatches lie on the foot of the right frame, which covers the last 15 px from w - 90 on,
    // so they must be drawn after it or the frame would hide them.
    for (int i = 0; i < 3; ++i) {
        const float x = w - 73.0f + 8.0f * static_cast<float>(i);
        line(canvas, {x, h - 8.0f}, {x + 4.0f, h - 13.0f}, hex("#B48C58", 0.7f), 2.0f);
    }
}

void ArmorSurface::draw_glyph(Canvas& canvas) const {
    // Glyphs keep a fixed size around the centre and do not scale with the control; a name other
    // than the two below draws nothing.
    const Vec2 c = size() * 0.5f;
    if (glyph == "aircraft") {
        // A hangar: the shell plate, its roof band, the gate with a slatted door, side lamps.
        const auto shell = placed({{-6, -13},
                                   {6, -13},
                                   {15, -5},
                                   {15, 8},
                                   {11, 12},
                                   {-11, 12},
                                   {-15, 8},
                                   {-15, -5},
                                   {-10, -9.5f},
                                   {10, -9.5f}},
                                  c);
        // The two shoulder points stand at the end of the list, at 8 and 9, so they are put in
        // their place here: 9 between the top right corner and the right wall, 8 closing the left
        // side. In the list's own order the outline would cross itself.
        const std::vector<Vec2> hull_outline = {shell[0], shell[1], shell[9], shell[2], shell[3],
                                                shell[4], shell[5], shell[6], shell[7], shell[8]};
        glyph_part(canvas, hull_outline, hex("#167B9C"));
        glyph_rim(canvas, hull_outline, hex("#0B263E"), 1.25f);
        glyph_part(canvas, placed({{-6, -12}, {6, -12}, {11, -7.5f}, {-11, -7.5f}}, c), hex("#41DDE7"));
        glyph_line(canvas, c, 0.0f, {-3.8f, -9.3f}, {3.8f, -9.3f}, hex("#D0FFF7"));
        // The gate is built up from the back: frame fill and bright rim here, then a smaller door
        // inside it and three slats across the door.
        const auto gate =
            placed({{-6, -5.5f}, {6, -5.5f}, {8.5f, -3}, {8.5f, 9.5f}, {-8.5f, 9.5f}, {-8.5f, -3}}, c);
        glyph_part(canvas, gate, hex("#0D3853"));
        glyph_rim(canvas, gate, hex("#81E8F1"), 1.0f);
        glyph_part(canvas, placed({{-6.5f, -1.6f}, {6.5f, -1.6f}, {6.5f, 8.7f}, {-6.5f, 8.7f}}, c),
                   hex("#1D6485"));
        for (const float y : {0.3f, 3.2f, 6.1f})
            glyph_line(canvas, c, 0.0f, {-5.5f, y}, {5.5f, y}, hex("#5CB5C8"));
        // One pass for each side: the sign mirrors x, so the lamp housings span 10.7 to 13.8 on
        // both sides, and the amber line at 12.25 runs down their middle.
        for (const float side : {-1.0f, 1.0f}) {
            const float inner = 10.7f * side, outer = 13.8f * side;
            glyph_part(canvas, placed({{inner, 1}, {outer, 1}, {outer, 6.3f}, {inner, 6.3f}}, c),
                       hex("#15AFCE"));
            glyph_line(canvas, c, 0.0f, {12.25f * side, 2.0f}, {12.25f * side, 5.3f}, hex("#FFD66F"));
        }
        glyph_line(canvas, c, 0.0f, {-8, 10}, {8, 10}, hex("#57ECE3"));
    } else if (glyph == "workshop") {
        // A cannon turned up to the right: barrel plate, body face, sight, muzzle block and cap.
        const float turn = -0.5f;
        // The cannon is described lying level with its muzzle to the right; passing the same turn
        // to every part tilts it as one piece, by about 29 degrees.
        const auto barrel = placed({{-15, -3},
                                    {-12, -7},
                                    {-4, -7},
                                    {-2, -5},
                                    {8, -5},
                                    {9, -4},
                                    {15, -4},
                                    {17, -3},
                                    {17, 3},
                                    {15, 4},
                                    {9, 4},
                                    {8, 5},
                                    {-3, 5},
                                    {-6, 8.5f},
                                    {-12, 8.5f},
                                    {-15, 4}},
                                   c, turn);
        glyph_part(canvas, barrel, hex("#8C4127"));
        glyph_rim(canvas, barrel, hex("#321C2A"), 1.0f);
        // Lies within the dark barrel plate, whose uncovered margin forms the outline of the body.
        glyph_part(canvas,
                   placed({{-13, -2.5f},
                           {-11, -5.5f},
                           {-5, -5.5f},
                           {-3, -3.5f},
                           {7, -3.5f},
                           {7, 3.5f},
                           {-4, 3.5f},
                           {-6.5f, 7},
                           {-11, 7},
                           {-13, 3}},
                          c, turn),
                   hex("#F08B3C"));
        // This light facet shares the upper edge of the body, and the darker one after it lies
        // along the lower edge, so the body looks lit from above.
        glyph_part(canvas, placed({{-11, -5.5f}, {-5, -5.5f}, {-3, -3.5f}, {-10, -3.5f}}, c, turn),
                   hex("#FFD16F"));
        glyph_part(canvas, placed({{-10, 3.5f}, {-5, 3.5f}, {-6.5f, 7}, {-10, 7}}, c, turn), hex("#C35C32"));
        glyph_line(canvas, c, turn, {-13.2f, -0.8f}, {-9.8f, -0.8f}, hex("#E1A675"));
        // A dark window set into the body; the bright line after it is shorter than the window, so
        // a dark margin stays around it.
        glyph_part(canvas, placed({{-4.8f, -1.9f}, {3.5f, -1.9f}, {3.5f, 1.9f}, {-4.8f, 1.9f}}, c, turn),
                   hex("#3D3454"));
        glyph_line(canvas, c, turn, {-4.0f, 0.0f}, {2.7f, 0.0f}, hex("#72FAFF"));
        const auto muzzle = box(8.0f, -2.6f, 7.8f, 5.1f);
        // The corners are listed one by one because placed takes a braced list and not a vector.
        glyph_part(canvas, placed({muzzle[0], muzzle[1], muzzle[2], muzzle[3]}, c, turn), hex("#FFB455"));
        glyph_line(canvas, c, turn, {8.6f, -1.6f}, {15.2f, -1.6f}, hex("#FFF0B2"));
        glyph_line(canvas, c, turn, {8.6f, 1.8f}, {15.2f, 1.8f}, hex("#904024"));
        // The cap overlaps the end of the muzzle, from x = 13.7 to 16.2, and is taller than it,
        // 6.5 against 5.1. Drawn last, it covers the ends of the two muzzle lines, which run on to
        // 15.2.
        const auto cap = box(13.7f, -3.25f, 2.5f, 6.5f);
        glyph_part(canvas, placed({cap[0], cap[1], cap[2], cap[3]}, c, turn), hex("#FFE391"));
    }
}

}  // namespace tolvane
