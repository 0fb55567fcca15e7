// The liquid effect (level entity "EffectLiquid"): a world texture that
// ripples. From a copy saved when the level starts, every step rebuilds the
// texture by rotating each pixel column down and then each pixel row right
// by amounts that follow a cosine wave across the texture, moving with time.
// It steps at most every 200 ms and only while the texture is on screen.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>

struct geBitmap;
struct geWorld;

// The "EffectLiquid" record as the entity loader lays it out.
struct KovoEffectLiquidEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    // Largest left-right shift of a row and up-down shift of a column, in
    // pixels; each must stay below the texture's width or height.
    int32_t HorizontalAmplitude;
    int32_t VerticalAmplitude;
    // Radians per second.
    float HorizontalSpeed;
    float VerticalSpeed;
    const char* TextureName;
    int32_t Active;
};
static_assert(offsetof(KovoEffectLiquidEntity, Origin) == 16);
static_assert(offsetof(KovoEffectLiquidEntity, HorizontalAmplitude) == 28);
static_assert(offsetof(KovoEffectLiquidEntity, VerticalSpeed) == 40);
static_assert(offsetof(KovoEffectLiquidEntity, TextureName) == 48);
static_assert(offsetof(KovoEffectLiquidEntity, Active) == 56);

class CKovoEffectLiquid : public CKovoGO
{
public:
    // Least time between two steps, in ms.
    static constexpr int32_t MIN_CALL_INTERVAL = 200;

    // The state of a running liquid: all zero while it is stopped.
    struct Liquid
    {
        geBitmap* Texture;
        geBitmap* Original;
        geBitmap* Work;
        float HorizontalPhase;
        float VerticalPhase;
        float HorizontalSpeed;
        float VerticalSpeed;
        int32_t BandSize;
        int32_t BandCount;
        int32_t HorizontalAmplitude;
        int32_t VerticalAmplitude;
    };

    // a_Entity is the level's record, which outlives the object.
    CKovoEffectLiquid(const std::string& a_Name, KovoEffectLiquidEntity* a_Entity);
    ~CKovoEffectLiquid() override;

    static const CEntityName& GetEntityName();
    // A negative amplitude and a speed that is not a number are reported
    // and replaced by 0.
    static CKovoGO* CreateFromEntity(KovoEffectLiquidEntity* a_Entity);

    // The start on entering a sub-level: false (and the liquid stays
    // stopped, without a message) when the texture is missing, cannot be
    // made 24-bit or is not larger than the amplitudes.
    bool LiquidInit(geWorld* a_World);
    // The saved picture back onto the texture; everything freed.
    void LiquidShutdown();
    // One step of a_Seconds, taken only when the texture was drawn in the
    // world's last frame.
    void LiquidStep(geWorld* a_World, float a_Seconds);
    // The step itself: both phases advanced (wrapping at 2 pi) and the
    // texture rebuilt from the saved copy.
    void Wave(float a_Seconds);

    bool GetInitialized() const { return m_Initialized; }
    const Liquid& GetLiquid() const { return m_Liquid; }
    // The shift of line a_Index of a_Count at a phase: one cosine period
    // across the lines, 0 .. a_Amplitude.
    static int32_t Shift(float a_Phase, int32_t a_Index, int32_t a_Count, int32_t a_Amplitude);

    Vec3d GetPosition() override;
    // Does nothing: the liquid stays at its entity's origin.
    bool SetPosition(const Vec3d& a_Position) override;

protected:
    // Steps by the time since the previous frame call (the sub-level calls
    // at most every 200 ms, handing over only its own frame step). It runs
    // on every render driver: the software driver takes a changed texture
    // as a plain memory copy.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    Liquid m_Liquid{};
    KovoEffectLiquidEntity* m_Entity;
    bool m_Initialized = false;
    // The entity's values as checked when the object was made.
    int32_t m_HorizontalAmplitude = 0;
    int32_t m_VerticalAmplitude = 0;
    float m_HorizontalSpeed = 0.0f;
    float m_VerticalSpeed = 0.0f;
    int32_t m_LastCallTime;
};
