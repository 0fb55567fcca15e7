// A flickering lightning bolt between a start and an end point: a chain of
// camera-facing textured quads (persistent engine user polygons) drawn in
// flashes of a set duration, separated by random pauses. While a flash is
// drawn the straight line between the points hurts the player standing in
// it, and the level script hears when a flash starts and ends.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"
#include "KovoBitmap.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The record of an "EffectBoltEntity" as the entity loader lays it out.
struct KovoEffectBoltEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    int32_t Enabled;
    float Randomness;
    int32_t NumberOfSegments;
    int32_t Segmentwidth;
    const char* Bitmap;
    // The record of an entity whose first field is its position.
    void* EndPoint;
    float DelaySecondsMin;
    float DelaySecondsMax;
    float BoltDurationSeconds;
    // Per second.
    float DamageToPlayer;
    const char* OnFlashCommand;
    const char* AfterFlashCommand;
};
static_assert(offsetof(KovoEffectBoltEntity, Origin) == 16);
static_assert(offsetof(KovoEffectBoltEntity, Bitmap) == 48);
static_assert(offsetof(KovoEffectBoltEntity, DelaySecondsMin) == 64);
static_assert(offsetof(KovoEffectBoltEntity, AfterFlashCommand) == 88);

class CKovoEffectBolt : public CKovoGO
{
public:
    // The bolt's state; the drawing part is the chain being built.
    struct Bolt
    {
        Vec3d Start{0.0f, 0.0f, 0.0f};
        Vec3d End{0.0f, 0.0f, 0.0f};
        int32_t SegmentLength = 0;
        float SegmentWidth = 0.0f;
        float AngleScale = 0.0f;
        int32_t MaxPolys = 0;
        // Seconds a segment stays, and seconds of drawing time per segment.
        float SegmentLife = 0.0f;
        float SegmentStep = 0.0f;
        float Duration = 0.0f;
        float DurationLeft = 0.0f;
        float Delay = 0.0f;
        float DelayMin = 0.0f;
        float DelayMax = 0.0f;
        float DelayLeft = 0.0f;
        bool Flashing = false;
        std::string OnFlashText;
        std::string AfterFlashText;
        bool HasOnFlash = false;
        bool HasAfterFlash = false;
        bool StartFlash = true;
        float DamagePerSecond = 0.0f;

        // The quad in hand.
        geUserPolyVertex Verts[4] = {};
        Vec3d CurrentPoint{0.0f, 0.0f, 0.0f};
        Vec3d FarLeft{0.0f, 0.0f, 0.0f};
        Vec3d FarRight{0.0f, 0.0f, 0.0f};
        int32_t BoltCount = 0;
        int32_t NextSlot = 0;
        std::vector<geUserPoly*> Polys;
        std::vector<float> PolyLife;
        float Accumulated = 0.0f;
        bool Done = false;
    };

    // Checks the record (bad values are reported, replaced and written back).
    CKovoEffectBolt(const std::string& a_Name, KovoEffectBoltEntity* a_Entity);
    ~CKovoEffectBolt() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_Entity != 0".
    static CKovoGO* CreateFromEntity(KovoEffectBoltEntity* a_Entity);

    Vec3d GetPosition() override { return m_Entity->Origin; }
    bool SetPosition(const Vec3d&) override { return true; }

    // One step of t seconds: ageing, flash and pause, damage, new segments.
    void Update(float a_Seconds);

    const Bolt& GetBolt() const { return m_Bolt; }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void CheckEntity();
    // The end point and the segment length that follows from it.
    void SetEnd(const Vec3d& a_End);
    // Out of the world (when there is one) and out of the ring.
    void RemoveAllPolys(geWorld* a_World);
    void DamagePlayer(float a_Seconds);
    // The far point of the next segment from the current point.
    Vec3d NextPoint();
    void AddSegment(const Vec3d& a_Far);

    KovoEffectBoltEntity* m_Entity;
    Bolt m_Bolt;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    int32_t m_FlashFrames = 0;
};
