// The explosion the hero's shots leave where they hit: the framework's
// animated explosion with the game's own recipe, a flipbook of eight frames
// in the kind's colour, the shot's sound, a flickering coloured light and,
// for kinds 1 and 2, an expanding ring. It deals no damage of its own.
#pragma once

#include "KovoExplosionA.h"
#include "KovoSoundFileName.h"

class CKovo3DBitmapFileName;

class CMkExplosionA : public CKovoExplosionA
{
public:
    // Kind 0..4 (any other kind looks like 0); the size scales the frames,
    // the light's radius and the sound's volume.
    CMkExplosionA(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size);
    ~CMkExplosionA() override;

    int GetKind() const { return m_Kind; }
    float GetSize() const { return m_Size; }
    const CKovoSoundFileName& GetSound() const { return m_Sound; }

    // The frame a_Frame (0..7) of the kind's set.
    static const CKovo3DBitmapFileName& GetFrame(int a_Kind, int a_Frame);

    // The projectiles' explosion maker: a new active explosion.
    static CKovoExplosionA* Make(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size);

protected:
    void BuildExplosion() override;

private:
    int m_Kind;
    CKovoSoundFileName m_Sound;
    float m_Size;
};
