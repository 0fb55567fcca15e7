// A glowing band between two wall points: a trip wire or a laser barrier.
// Each frame it tests whether the player's box crosses the segment from its
// start to its end; a crossing hurts the player, plays a trigger sound and,
// after an optional delay, sets the beam off: its trip bomb explodes or the
// level script hears "CommandOnEnter". The start can be moved onto the
// nearest wall and the end found by a ray, so a designer may place one point.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"
#include "KovoBitmap.h"
#include "KovoSound.h"
#include "KovoSoundDef.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CKovoActor;

// The record of an "EffectBeamEntity" as the entity loader lays it out.
struct KovoEffectBeamEntity
{
    const char* NaloName;
    const char* GroupName;
    const char* TriggerSound;
    const char* IdleSound;
    Vec3d Origin;
    // The record of an entity whose first field is its position, or null.
    void* EndPoint;
    int32_t TriggerOnce;
    // Seconds.
    float TriggerDelay;
    int32_t StickToWall;
    int32_t Enabled;
    const char* CommandOnEnter;
    // 0..255; the alpha of the colour is not read.
    geRGBA Color;
    int32_t ColorAlpha;
    float Width;
    int32_t Type;
    float DamagePerSecond;
};
static_assert(offsetof(KovoEffectBeamEntity, Origin) == 32);
static_assert(offsetof(KovoEffectBeamEntity, EndPoint) == 48);
static_assert(offsetof(KovoEffectBeamEntity, Color) == 80);
static_assert(offsetof(KovoEffectBeamEntity, DamagePerSecond) == 108);

class CKovoEffectBeam : public CKovoGO
{
public:
    enum BeamType : int32_t
    {
        BT_CUSTOM = 0,
        BT_TRIP_BOMB = 1,
        BT_TRIP_DETECT = 2,
        BT_DEADLY = 3,
    };

    // Checks the record (bad values are reported, replaced and written back).
    CKovoEffectBeam(const std::string& a_Name, KovoEffectBeamEntity* a_Entity);
    ~CKovoEffectBeam() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_Entity != 0".
    static CKovoGO* CreateFromEntity(KovoEffectBeamEntity* a_Entity);
    // The trip actor's death: the beam goes, the actor bursts.
    static void TripActorDeathCallback(CKovoActor* a_Actor);

    Vec3d GetPosition() override { return m_Start; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Start = a_Position;
        return true;
    }

    const Vec3d& GetStart() const { return m_Start; }
    const Vec3d& GetEnd() const { return m_End; }
    const Vec3d& GetDirection() const { return m_Direction; }
    const Vec3d& GetSoundPoint() const { return m_SoundPoint; }
    int32_t GetType() const { return m_Type; }
    float GetWidth() const { return m_Width; }
    float GetAlpha() const { return m_Alpha; }
    float GetDamagePerSecond() const { return m_DamagePerSecond; }
    int GetDelay() const { return m_Delay; }
    bool IsTripped() const { return m_Tripped; }
    bool IsCountingDown() const { return m_CountingDown; }
    const std::string& GetTripActorName() const { return m_TripActorName; }
    const std::string& GetTriggerSoundFile() const { return m_TriggerSoundFile; }
    const std::string& GetIdleSoundFile() const { return m_IdleSoundFile; }
    const CNaloRCPointer<CKovoSound>& GetIdleSound() const { return m_IdleSoundHandle; }
    const geUserPolyVertex* GetCorners() const { return m_Corners; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void CheckEntity();
    void PlaceInWorld(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    void StickToNearestWall(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    void FindEndpoint(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    void CreateTripActor(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    void OnTripped(int32_t a_Step, const Vec3d& a_Impact);
    void Fire();
    void AnimateTexture(int32_t a_Step);
    void PlayTriggerSound();
    void StartIdleSound();
    void StopSounds();
    // A sound file name from the record: empty when none, reported and
    // empty when it leads out of the sound folder.
    std::string SoundFile(const char* a_Name, const char* a_Field) const;

    KovoEffectBeamEntity* m_Entity;
    Vec3d m_Start = {0.0f, 0.0f, 0.0f};
    Vec3d m_End = {0.0f, 0.0f, 0.0f};
    Vec3d m_Direction = {0.0f, 1.0f, 0.0f};
    Vec3d m_SoundPoint = {0.0f, 0.0f, 0.0f};
    float m_Width = 1.0f;
    float m_Color[3] = {255.0f, 255.0f, 255.0f};
    float m_Alpha = 255.0f;
    float m_DamagePerSecond = 0.0f;
    int32_t m_Type = BT_CUSTOM;
    bool m_StickToWall = false;
    bool m_NoEndPoint = false;
    bool m_TriggerOnce = false;
    bool m_Tripped = false;
    bool m_CountingDown = false;
    bool m_StartIdleSound = true;
    bool m_ShortWaves = false;
    bool m_LongWave = false;
    int m_Elapsed = 0;
    int m_Delay = 0;
    std::string m_CommandOnEnter;
    std::string m_TripActorName;
    std::string m_TriggerSoundFile;
    std::string m_IdleSoundFile;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    geUserPolyVertex m_Corners[4] = {};
    int m_TextureClock = 0;
    CNaloRCPointer<CKovoSound> m_IdleSoundHandle;
    CNaloRCPointer<CKovoSound> m_TriggerSound;
    CNaloRCPointer<CKovoSoundDef> m_TriggerSoundDef;
    CNaloRCPointer<CKovoSoundDef> m_IdleSoundDef;
};
