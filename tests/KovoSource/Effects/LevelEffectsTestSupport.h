// The level effects on the running engine wrapper with SoftDrv, in a child
// process each (the wrapper lives once per run): the real engine over a
// generated level with the effects' entity classes, the factories of the
// effects, a current camera placed by the test, frames rendered through the
// wrapper, and a recording player with a box for the collision queries.
#pragma once

#include "KovoDecal.h"
#include "KovoEffectBolt.h"
#include "KovoEffectCorona.h"
#include "KovoEffectFog.h"
#include "KovoEffectPlanetoid.h"

#include "RealEngineTestSupport.h"

#include "KovoEngine.h"
#include "KovoSubLevel.h"
#include "KovoWorldMechanismsLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace effectstest
{
// Two rooms (x 0..256 and 384..640, z 0..256, y 0..128) joined by a corridor
// (x 256..384, z 0..128), lit, with the player start, the entity classes of
// the effects and a "Target" class (a bare origin) for references.
extern const char* const c_Rooms;

// The player's box: 32 wide and deep, 64 high, standing on its position.
class CRecordingMechanisms : public CKovoWorldMechanismsLink
{
public:
    CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>&) override { return nullptr; }
    bool GetPlayerBox(CKovoGO*, ExtentBox* a_Box) override;
    Vec3d AddPlayerEyeHeight(CKovoGO*, const Vec3d& a_Position) override { return a_Position; }
    CKovoWayPointSystem* CreateWayPointSystem(CKovoSubLevel&) override { return nullptr; }
    void ConnectDoors(CKovoWayPointSystem*, CKovoSubLevel&) override {}
    void DeleteWayPointSystem(CKovoWayPointSystem*) override {}
};

// One start inside a child: the level "Test.bsp" made of c_Rooms and
// a_Entities, bitmaps for every name the effects ask for, the engine wrapper
// on SoftDrv with its real parts and the sub-level loaded with the effects'
// factories and a recording player's box for the collision queries.
class Start : public worldtest::CRealEngineLevel
{
public:
    // a_Factories adds the test's own factories before the level loads.
    explicit Start(const std::string& a_Entities, const std::string& a_Rooms = c_Rooms,
                   const std::function<void(gametest::CRecordingGame&)>& a_Factories = nullptr);
    ~Start();

    // The wrapper's current camera at a point, turned by yaw about +y
    // (0 looks along -z, -pi/2 along +x).
    void Look(float a_X, float a_Y, float a_Z, float a_Yaw);
    // Begin, render the sub-level, end; the picture SoftDrv showed.
    std::vector<uint32_t> RenderFrame();
    // The frame calls and render calls of the sub-level's objects, stepping
    // the game clock by a_Step ms a_Count times, a frame rendered after each.
    void Run(int a_Count, int32_t a_Step);
    // A recording player standing at a_Position in the sub-level.
    gametest::CRecordingGO* AddPlayer(const Vec3d& a_Position);
    // The first object of that class in the sub-level.
    template <class T>
    T* Find() const
    {
        for (CKovoGOListIterator it = m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (T* found = dynamic_cast<T*>(it.Get()))
                return found;
        return nullptr;
    }
    bool HasError(const std::string& a_Text) const { return Reported(a_Text); }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

int Brightness(uint32_t a_Pixel);

// Each case in a child process of its own on SoftDrv (the wrapper lives once
// per run); an exception fails the case and lists the reports.
class CChildTest : public enginetest::EngineFolder
{
protected:
    void RunInChild(const std::function<void()>& a_Body);
};
} // namespace effectstest
