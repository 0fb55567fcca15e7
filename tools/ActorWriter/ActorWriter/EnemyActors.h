// Enemy figures for demo data and tests: a body of boxes in the kind's own
// colour, +y up and facing -z (or the hero's -z up, +y forward, or a
// walker's +z up, -y forward), with the
// motions and extra bones a kind names (gun bones, sweep bones), each
// motion a nod of one bone over its own length.
#pragma once

#include "ActorWriter/ActorFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ActorWriter
{

struct EnemyMotion
{
    std::string Name;
    // Seconds.
    float Length = 1.0f;
    // The bone it moves ("" for the body) and how far (radians about x).
    std::string Bone;
    float Angle = 0.4f;
};

struct EnemyActorSpec
{
    uint8_t Colour[3] = {120, 120, 120};
    // Height of the figure in world units, feet at the origin.
    float Height = 48.0f;
    float Width = 24.0f;
    // Extra bones on the body at this height fraction and this side offset.
    struct ExtraBone
    {
        std::string Name;
        float HeightPart = 0.7f;
        float Side = 14.0f;
        // How far ahead of the body (along the facing) the bone sits.
        float Ahead = 0.0f;
    };
    std::vector<ExtraBone> Bones;
    std::vector<EnemyMotion> Motions;
    // The hero's axes (-z up, +y forward), as cursor actors are turned.
    bool ZUp = false;
    // +z up and -y forward (over ZUp): the axes a walker's cursor actor
    // stands upright and faces its heading with, whatever its actor
    // settings' initial turn.
    bool CursorAxes = false;
};

// Bones "Root", "Body", "Head" and the spec's extra bones; one material
// per colour (body, a darker head).
ActorFile BuildEnemyActor(const EnemyActorSpec& a_Spec);

// The motions every enemy plays: "start", "idle", "walkfw", "walkbw",
// "hit", "death", "shoot1", each a_Length seconds.
std::vector<EnemyMotion> StandardEnemyMotions(float a_Length = 0.5f);

} // namespace ActorWriter
