// The framework's explosion: an animated sprite whose recipe fills its
// timeline when it enters a sub-level with fire-ball frames on its own
// sprite, a shockwave ring, a flash of dynamic light that follows a fixed
// pattern, the explosion sound, two stages of radius damage, drifting smoke
// and, for electric explosions on the highest effects level, flying
// particles that trail sparks. It destroys itself once every cell has
// fired; what the cells made lives on by its own life time.
#pragma once

#include "KovoAnimatedSprite.h"

#include "NaloRCPointer.h"

#include <cstdint>
#include <string>

class CKovoGOFilter;
class CKovoSoundFileName;
class CKovoSubLevel;
class CKovo3DBitmapFileName;

class CKovoExplosionA : public CKovoAnimatedSprite
{
public:
    CKovoExplosionA();
    ~CKovoExplosionA() override;

    // Deletes the filter held so far and keeps the new one (owned; null allowed).
    void SetFilter(CKovoGOFilter* a_Filter);
    CKovoGOFilter* GetFilter() const { return m_Filter; }
    // Appends a positioned sound cell a_Delay seconds after the start. The
    // file name is not owned and must outlive the explosion.
    void AddSound(const CKovoSoundFileName& a_SoundFileName, float a_Delay);

    // The debug key's explosion: 200 units ahead of the current camera (or
    // at the origin without one) in the game's current sub-level; always true.
    static bool CreateTestExplosion(std::string& a_Answer);
    // Where the test explosion finds the game's current sub-level (the game
    // installs it; CKovoGame::GetCurrentSubLevel). Null restores none.
    using CurrentSubLevelSource = CNaloRCPointer<CKovoSubLevel> (*)();
    static void SetCurrentSubLevelSource(CurrentSubLevelSource a_Source);

    // The recipe's pictures.
    static const CKovo3DBitmapFileName& GetSmokeBitmapFileName();
    static const CKovo3DBitmapFileName& GetFireFrame(int a_Index);
    static const CKovo3DBitmapFileName& GetGreenFrame(int a_Index);
    static const CKovo3DBitmapFileName& GetElectricFrame();
    static const CKovo3DBitmapFileName& GetElectricWaveBitmapFileName();

    // Written by the creators before the explosion enters its sub-level.
    bool m_Electric = false;
    bool m_SmokeOnly = false;
    // 1 fire, 2 green, 3 electric; any other value looks like 1.
    int32_t m_Type = 1;
    float m_DamagePercentage = 25.0f;
    float m_SizePercentage = 25.0f;

protected:
    // The recipe; the animated sprite runs it on entering a sub-level.
    void BuildExplosion() override;

private:
    CKovoGOFilter* m_Filter = nullptr;
    // The recipe's cells are on the timeline: a move to another sub-level
    // keeps them and adds no second set.
    bool m_Built = false;
};
