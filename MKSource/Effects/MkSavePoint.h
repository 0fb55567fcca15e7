// The visual of a level's save point: on "enable" six energy beams grow one
// after the other from a circle below it to a core point, a glowing core
// lights up where they meet and a seventh beam shoots up to the ceiling,
// each beam with its sound. It does not react to the hero.
#pragma once

#include "MkPlacedEffect.h"
#include "MkSoundSlot.h"

#include "EntityName.h"
#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstdint>
#include <string>

struct MkSavePointEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    int32_t Active;
};

class CMkSavePoint : public CMkPlacedEffect<MkSavePointEntity>
{
public:
    static constexpr int c_BeamCount = 7;
    static constexpr int c_BeamInterval = 600;
    static constexpr int c_BeamGrowTime = 400;
    static constexpr int c_CoreTime = 200;

    CMkSavePoint(const std::string& a_Name, MkSavePointEntity* a_Entity);
    ~CMkSavePoint() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkSavePointEntity* a_Entity);


    // Starts the build from no beam; nothing while active.
    void Restart();

    int GetBeamIndex() const { return m_BeamIndex; }
    bool GetBeamsDone() const { return m_BeamsDone; }
    bool GetCoreLit() const { return m_CoreLit; }
    float GetCoreSize() const { return m_CoreSize; }
    const Vec3d& GetBeamStart(int a_Beam) const { return m_Beams[a_Beam].m_Start; }
    const Vec3d& GetBeamEnd(int a_Beam) const { return m_Beams[a_Beam].m_End; }
    const Vec3d& GetTopPoint() const { return m_TopPoint; }
    const CMkSoundSlot& GetSoundSlot() const { return m_Sound; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void OnEnable() override { Restart(); }

private:
    struct CBeam
    {
        Vec3d m_Start = {0.0f, 0.0f, 0.0f};
        Vec3d m_End = {0.0f, 0.0f, 0.0f};
        geUserPolyVertex m_Quad[4];
    };

    void LayoutBeams();
    void UpdateBeams(int32_t a_Now);
    void UpdateBeamQuad(CBeam& a_Beam, const Vec3d& a_Camera);
    void UpdateCore(int32_t a_Now, const Vec3d& a_Camera);

    CBeam m_Beams[c_BeamCount];
    geUserPolyVertex m_Core[4];
    CMkSoundSlot m_Sound{"Magiev10.wav"};
    CKovoLifeTime m_BeamTimer{KOVOTIME_NONE};
    CKovoLifeTime m_GrowTimer{KOVOTIME_NONE};
    CKovoLifeTime m_CoreTimer{KOVOTIME_NONE};
    int m_BeamIndex = -1;
    Vec3d m_CorePoint = {0.0f, 0.0f, 0.0f};
    Vec3d m_BaseCentre = {0.0f, 0.0f, 0.0f};
    Vec3d m_TopPoint = {0.0f, 0.0f, 0.0f};
    bool m_BeamMoving = false;
    bool m_BeamsDone = false;
    bool m_CoreLit = false;
    CNaloRCPointer<CKovoBitmap> m_EnergyBitmap;
    CNaloRCPointer<CKovoBitmap> m_CoreBitmap;
    float m_ScrollV = 0.0f;
    bool m_ScrollUp = true;
    float m_CoreSize = 0.0f;
};
