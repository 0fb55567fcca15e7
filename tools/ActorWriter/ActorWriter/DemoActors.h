// Built-in actors for demo data and tests: a box figure and a walking
// figure, each made of boxes on bones with an "Idle" and a "Walk" motion.
#pragma once

#include "ActorWriter/ActorFile.h"

#include <string>

namespace ActorWriter
{

// Three bones "Root", "Body", "Head" (56 units tall, feet at the origin),
// materials "Red", "Checker" (textured) and "Skin"; motions "Idle", "Walk"
// and "Turn".
ActorFile BuildBoxActor();

// Seven bones ("Pelvis", "Spine", "Head", "LeftLeg", "RightLeg", "LeftArm",
// "RightArm"), 64 units tall; motions "Idle" and "Walk" with the events
// "FootLeft" and "FootRight".
ActorFile BuildWalkerActor();

// The hero "Mirkel": -z up and +y forward in its own space (the game turns
// it into the world), 56 units tall, feet at the origin, in plain colours
// (blue clothes, skin, a red cap, brown boots). Bones "MKQX_BIP01",
// "MKQX_BIP01 Spine", "MKQX_BIP01 Head", "MKQX_BIP01 L HAND" and
// "MKQX_BIP01 R HAND"; the twelve motions idle, hit, walkfw, walkbw, jump1,
// jump2, strafel, strafer, death, shoot1, re-spawn and fall1. a_Without
// names one bone or motion to leave out, for tests of a faulty file.
ActorFile BuildHeroActor(const std::string& a_Without = std::string());

// A pick-up item: a cube of a_Size units in one colour on a bone "Item",
// standing on the origin, with the looped "bounce" motion that lifts it
// 4 units at half cycle.
ActorFile BuildItemActor(const uint8_t (&a_Colour)[3], float a_Size);

// Twelve triangles of an axis-aligned box in the bone's space, faces
// turned outwards, each side mapped with the whole texture.
void AddBox(Body& a_Body, int a_Bone, Vec3 a_Min, Vec3 a_Max, int a_Material);

// A square checkerboard of two colours in 2 × 2 pixel cells.
Bitmap CheckerBitmap(int a_Size, const uint8_t (&a_First)[3], const uint8_t (&a_Second)[3]);

} // namespace ActorWriter
