// The example level scripts that the command writes for the demo data.
#pragma once

#include "UnitBuilder/UnitBuilder.h"

namespace UnitBuilder
{
// "Demo": global Int "Hits" and String "Greeting"; "OnLoad" sets Greeting to
// "Welcome" and Hits to 0; the handler "OnHitCommand" (Double amount, Int
// value, @self) of class "CKovoScriptGameObject" counts the hit into Hits and,
// once Hits reaches 3, calls the object's method "open" and starts again at 0.
// Answers Finish's result.
bool BuildDemoScript(CUnitBuilder& a_Builder);

// "Counter": the control flow a level script uses. The handler "OnInitCommand"
// (@self) of "CKovoScriptGameObject" sums 1..10 with a for loop into the global
// "Sum", counts down with while, chooses a text with select into "Mood", and
// calls the global native "Print" with it.
bool BuildCounterScript(CUnitBuilder& a_Builder);
}  // namespace UnitBuilder
