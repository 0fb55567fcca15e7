// A level-placed burst of light: a star of ten blue-white rays that opens
// and closes within a second, the odd rays spinning ever faster, all facing
// the camera. Each "enable" plays it once more from its entity's origin.
#pragma once

#include "MkEffectObject.h"

#include "EntityName.h"
#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstdint>
#include <string>

struct MkFlashEffectEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    int32_t Active;
};

class CMkFlashEffect : public CMkEffectObject
{
public:
    static constexpr int c_RayCount = 10;

    CMkFlashEffect(const std::string& a_Name, MkFlashEffectEntity* a_Entity);
    ~CMkFlashEffect() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkFlashEffectEntity* a_Entity);

    // Plays the second from the start at the entity's origin.
    void Restart();

    float GetOddRaySize() const { return m_Opening * m_QuadSize; }
    float GetEvenRaySize() const { return m_Opening * m_QuadSize * 0.65f; }
    float GetSpinSpeed() const { return m_SpinSpeed; }
    float GetRayAlpha() const { return m_RayAlpha; }
    const geUserPolyVertex (&GetRay(int a_Ray) const)[3] { return m_Rays[a_Ray]; }

protected:
    void OnEnable() override;
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;

private:
    void Update(int32_t a_Now, int32_t a_Step);

    MkFlashEffectEntity* m_Entity;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    geUserPolyVertex m_Rays[c_RayCount][3];
    float m_SpinAngle = 0.0f;
    float m_RayAlpha = 180.0f;
    float m_SpinSpeed = 0.0f;
    float m_Opening = 0.0f;
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    float m_QuadSize = 50.0f;
};
