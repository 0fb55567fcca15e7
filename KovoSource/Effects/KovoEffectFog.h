// The level's distance fog: a game object without a picture that writes the
// engine wrapper's fog settings (on or off, colour, start and end distance),
// which the wrapper hands to the engine at the next frame. Optionally the
// end distance grows with the player's distance from the fog's origin, so the
// fog thins as the player walks away from it.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>

// The record of an "EffectFogEntity" as the entity loader lays it out.
struct KovoEffectFogEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    geRGBA Color;
    float MinDistanceTexels;
    float MaxDistanceTexels;
    int32_t GrowWithPlayerDistance;
    int32_t FogOn;
};
static_assert(offsetof(KovoEffectFogEntity, NaloName) == 16);
static_assert(offsetof(KovoEffectFogEntity, Color) == 32);
static_assert(offsetof(KovoEffectFogEntity, FogOn) == 60);

class CKovoEffectFog : public CKovoGO
{
public:
    explicit CKovoEffectFog(const std::string& a_Name);
    ~CKovoEffectFog() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_Entity != 0"; the object is made active.
    static CKovoGO* CreateFromEntity(KovoEffectFogEntity* a_Entity);

    // Asserts "a_MinDistanceTexels >= 0".
    void SetMinDistanceTexels(float a_MinDistanceTexels);
    // Asserts "a_MaxDistanceTexels >= 0".
    void SetMaxDistanceTexels(float a_MaxDistanceTexels);
    void SetFogOn(bool a_FogOn);
    void SetColor(const geRGBA& a_Color);
    void SetGrowWithPlayerDistance(bool a_Grow);

    bool GetFogOn() const { return m_FogOn; }
    const geRGBA& GetColor() const { return m_Color; }
    float GetMinDistanceTexels() const { return m_MinDistanceTexels; }
    float GetMaxDistanceTexels() const { return m_MaxDistanceTexels; }
    float GetPlayerDistance() const { return m_PlayerDistance; }
    bool GetGrowWithPlayerDistance() const { return m_GrowWithPlayerDistance; }

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    // The player's distance now (0 unless it grows with it); true when it changed.
    bool UpdatePlayerDistance();
    // Writes the settings into the wrapper's fog while in a sub-level.
    void ApplyFog();

    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    bool m_FogOn = false;
    geRGBA m_Color{255.0f, 255.0f, 255.0f, 255.0f};
    float m_MinDistanceTexels = 320.0f;
    float m_MaxDistanceTexels = 1600.0f;
    float m_PlayerDistance = 0.0f;
    bool m_GrowWithPlayerDistance = false;
};
