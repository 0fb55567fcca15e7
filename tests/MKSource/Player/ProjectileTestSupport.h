// The projectiles in the generated rooms of the level effects on SoftDrv:
// the game with its difficulty, the settings file of the projectiles, box
// actors to hit, every frame picture in a colour of its own, and an
// explosion maker that records what the hero's shots ask for.
#pragma once

#include "KovoBareGame.h"
#include "LevelObjectsTestSupport.h"

#include "MkProjectileExplosionSeam.h"
#include "MkWeaponProjectile.h"

#include "KovoExplosionA.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"
#include "KovoSoundFileName.h"

#include <memory>
#include <string>
#include <vector>

namespace projectiletest
{
// A framework game that only carries the difficulty level the projectiles
// read; the level's objects keep the recording game's link.
using CDifficultyGame = CKovoBareGame;

// What one burst asked of the explosion maker and where the projectile put it.
struct ExplosionRecord
{
    std::string m_Sound;
    int m_Kind = 0;
    float m_Size = 0.0f;
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    float m_DamagePercentage = 0.0f;
    float m_SizePercentage = 0.0f;
};
std::vector<ExplosionRecord>& Explosions();

// The game's own explosion comes with the game effects, which are not part
// of the game yet: this stand-in records the maker's arguments and, when it
// enters the sub-level, where the shot placed it. It has no cells, so it
// goes at its first frame.
class CRecordedExplosion : public CKovoExplosionA
{
public:
    CRecordedExplosion(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size);

protected:
    void BuildExplosion() override {}
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    size_t m_Record;
};
CKovoExplosionA* MakeRecordedExplosion(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size);

// Rooms of the level effects with the any-actor class and a moving "Wall"
// model in the west room (x 200..210, z 150..250).
std::string Rooms();
// Box actors: "target" (destroyable, 1000 damage before it breaks, user
// flags 4 and 8), the frame pictures of every kind in distinct colours,
// "STrail.bmp" with its alpha map, and the factories of the any-actors.
void AddFactories(gametest::CRecordingGame& a_Game);
// The projectile settings file of a difficulty name, replacing any.
void WriteSettings(const std::string& a_Difficulty, const std::string& a_Text);

// One started level with the difficulty game (Normal), the recording
// explosion maker and the effects' hooks.
class Level : public effectstest::Start
{
public:
    explicit Level(const std::string& a_Entities, const std::string& a_Rooms = Rooms());
    ~Level();

    CMkWeaponProjectile* Launch(int a_Type, const Vec3d& a_Position, const Vec3d& a_Direction, bool a_ByPlayer);
    CKovoActor* Actor(const char* a_NaloName) const;

    std::unique_ptr<CDifficultyGame> m_DifficultyGame;
};

// The frame pictures of the kinds, in the colour each is written in.
struct FramePicture
{
    const char* m_Name;
    uint32_t m_Colour;
};
const std::vector<FramePicture>& FramePictures();
} // namespace projectiletest
