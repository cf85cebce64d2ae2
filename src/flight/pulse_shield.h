#pragma once
// The pulse shield's painters that need no shield of their own.

#include "flight/flight_records.h"

namespace tolvane {

class Canvas;

namespace PulseShield {
// The splash of a bullet the shield swallowed: seven diamonds thrown off along the contact
// normal, fading over the effect's life.
void draw_absorption(Canvas& canvas, const EffectRecord& splash);
}  // namespace PulseShield
}  // namespace tolvane
