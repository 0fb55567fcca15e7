// Rain around the viewer, splashes where drops hit level ground close by and,
// when asked for, lightning: short bursts of flashes in which the rain
// streaks are drawn long with the lightning texture. Rain is not simulated
// over the level: a fixed set of 120 drops lives in a fan of three sectors
// and five rings before the current camera, and every drop that lands is
// placed anew. Made from "EffectWeatherEntity" entities.
#pragma once

#include "KovoBitmap.h"
#include "KovoGameObject.h"
#include "KovoLifeTime.h"

#include "EntityName.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CKovo3DBitmapFileName;

// The "EffectWeatherEntity" record as the game reads it.
struct KovoEffectWeatherEntity
{
    const char* NaloName;
    const char* Text;
    Vec3d Origin;
    int32_t Enabled;
    int32_t Lightning;
    int32_t Type;
    float MinThunderDelay;
    float MaxThunderDelay;
};

class CKovoEffectWeather : public CKovoGO
{
public:
    static constexpr int NR_SECTORS = 3;
    static constexpr int NR_RINGS = 5;
    static constexpr int NR_DROPS_PER_CELL = 8;
    static constexpr int NR_DROPS = NR_SECTORS * NR_RINGS * NR_DROPS_PER_CELL;

    struct Drop
    {
        Vec3d Position;
        Vec3d Velocity;
        Vec3d HitNormal;
        float Floor;
        uint8_t Falling;
        uint8_t MaySplash;
        // 1 when a roof lies between the rain's height and the drop: it
        // lands on the roof and is not drawn.
        uint8_t Sheltered;
        int32_t Ring;
    };

    CKovoEffectWeather(const std::string& a_Name, KovoEffectWeatherEntity* a_Entity);
    ~CKovoEffectWeather() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoEffectWeatherEntity* a_Entity);
    // The splash decal's picture: "Splash.bmp" with "Splash_a.bmp".
    static const CKovo3DBitmapFileName& GetSplashBitmapFileName();

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

    // Index = drop + 8 × (ring + 5 × sector).
    const Drop& GetDrop(int a_Index) const { return m_Drops[a_Index]; }
    bool GetFlash() const { return m_Flash; }
    int GetFlashCounter() const { return m_FlashCounter; }
    const CKovoLifeTime& GetBurstTimer() const { return m_BurstTimer; }
    const CNaloRCPointer<CKovoBitmap>& GetDropBitmap(int a_Ring) const { return m_DropBitmaps[a_Ring]; }
    const CNaloRCPointer<CKovoBitmap>& GetLightningBitmap() const { return m_LightningBitmap; }
    // Ring distance, lift and size of ring j.
    static float RingDistance(int a_Ring) { return 32.0f * static_cast<float>((a_Ring + 1) * (a_Ring + 1)); }
    static float RingLift(int a_Ring) { return static_cast<float>(4 * a_Ring + 3); }
    static float RingSize(int a_Ring) { return 3.0f * static_cast<float>((a_Ring + 1) * (a_Ring + 1)); }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void UpdateLightning(int32_t a_Now);
    void PlaceDrop(Drop& a_Drop, int a_Sector, int a_Ring, const Vec3d& a_P, const Vec3d& a_Left, const Vec3d& a_G0,
                   float a_Q);
    void MakeSplash(const Drop& a_Drop, int a_Ring);

    KovoEffectWeatherEntity* m_Entity;
    CNaloRCPointer<CKovoBitmap> m_DropBitmaps[NR_RINGS];
    CNaloRCPointer<CKovoBitmap> m_LightningBitmap;
    Drop m_Drops[NR_DROPS];
    float m_FanAngle = 30.0f;
    float m_Cos[361];
    float m_Sin[361];
    float m_StreakFactor = 2.0f;
    CKovoLifeTime m_BurstTimer{KOVOTIME_NONE};
    bool m_Flash = false;
    int m_FlashCounter = 0;
};
