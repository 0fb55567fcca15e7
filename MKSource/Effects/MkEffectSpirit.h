// A spider sinking on a thin thread toward the ground below it, with a
// green ghostly column, an animated sprite above it, a green light and a
// yellow fog volume that travel with it; when the spider has taken more
// than its maximum damage it stops and the thread fades. The game registers
// no factory for its level entity: MakeFactory is for whoever wants one.
#pragma once

#include "MkEffectObject.h"

#include "EntityName.h"
#include "KovoGOFactory.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstdint>
#include <string>

class CKovoActor;
class CKovoLight;
struct geFog;
struct geWorld;

struct MkEffectSpiritEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    int32_t Active;
};

class CMKEffectSpirit : public CMkEffectObject
{
public:
    CMKEffectSpirit(const std::string& a_Name, MkEffectSpiritEntity* a_Entity);
    ~CMKEffectSpirit() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkEffectSpiritEntity* a_Entity);
    // A factory for the level entity; the game's table leaves it out.
    static CNaloRCPointer<CKovoGOFactory> MakeFactory();

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

    bool IsFinished() const { return m_Finished; }
    float GetThreadAlpha() const { return m_ThreadAlpha; }
    CKovoActor* GetActor() const;
    CKovoLight* GetSpiritLight() const { return m_SpiritLight; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    bool IsBeaten() const;
    void RenderGhost(const Vec3d& a_Position);

    MkEffectSpiritEntity* m_Entity;
    CNaloRCPointer<CKovoBitmap> m_ColumnBitmap;
    CNaloRCPointer<CKovoBitmap> m_TopFrames[3];
    CNaloRCPointer<CKovoBitmap> m_SplashBitmap;
    int m_FrameIndex = 0;
    // A child game object: the framework clears this when it goes.
    CKovoGO* m_Actor = nullptr;
    Vec3d m_StartPosition = {0.0f, 0.0f, 0.0f};
    float m_ThreadAlpha = 255.0f;
    bool m_Finished = false;
    geFog* m_Fog = nullptr;
    geWorld* m_FogWorld = nullptr;
    float m_Color[3] = {7.0f, 70.0f, 7.0f};
    geUserPolyVertex m_GhostQuad[4] = {};
    int m_ScrollUp = 0;
    float m_Scroll = 0.0f;
    CKovoLight* m_SpiritLight = nullptr;
    int m_FrameCounter = -1;
    bool m_Turned = false;
};
