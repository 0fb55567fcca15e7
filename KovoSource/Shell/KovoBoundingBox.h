// The axis-aligned box that game objects carry for collision and debug
// drawing, tested against the engine world of its sub-level: sweeps, tests
// at a point, the actors touching it, a moving world model's push, and its
// edges drawn into the world. An empty box makes the sweeps rays.
#pragma once

#include "NaloRCPointer.h"

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>
#include <string>
#include <vector>

class CKovoGO;
class CKovoSubLevel;
struct geWorld;
struct geActor;
struct World_Model;
struct geCollisionInfo;
struct geContents;

// Which kind of box the debug drawing shows: 0 "Collision", 1 "Render",
// 2 "Dynamic".
int GetBoundingBoxRenderMode();
void NextBoundingBoxRenderMode();
// "Rendering Bounding Boxes is ON (Collision)" and the like.
std::string GetBoundingBoxRenderModeText(bool a_On);
// "%s is (%f, %f, %f)" to the trace.
void TraceVector(const Vec3d& a_Vector, const char* a_Name);

class CKovoBoundingBox
{
public:
    using FilterFunc = int (*)(World_Model* a_Model, geActor* a_Actor, void* a_Context);

    explicit CKovoBoundingBox(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    CKovoBoundingBox(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const ExtentBox& a_Box);

    void SetSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    // Asserts "m_SubLevel.IsNotNull()" and the sub-level's "m_EngineWorld".
    geWorld* GetEngineWorld() const;

    bool HasBox() const { return m_HasBox; }
    ExtentBox GetBox() const;
    void SetBox(const ExtentBox& a_Box);
    Vec3d GetSize() const;
    void AddToMaxY(float a_Amount) { m_Max.y += a_Amount; }
    void AddToMinY(float a_Amount) { m_Min.y += a_Amount; }

    // Sweeps the box (a ray when empty) against the world, its models and
    // the actors whose user flags share a bit with a_UserFlags.
    bool TestMove(const Vec3d& a_Start, const Vec3d& a_End, uint32_t a_UserFlags, geCollisionInfo* a_Collision) const;
    bool TestAtPosition(const Vec3d& a_Position, uint32_t a_CollideFlags, uint32_t a_UserFlags,
                        geContents* a_Contents) const;
    bool TestAtPositionWithCallback(const Vec3d& a_Position, uint32_t a_CollideFlags, uint32_t a_UserFlags,
                                    geContents* a_Contents, FilterFunc a_Callback, void* a_Context) const;
    // The game objects of the actors touching the box at the position, each
    // once, in the order the engine reports them.
    bool FindActorsInBox(const Vec3d& a_Position, std::vector<CKovoGO*>& a_Actors, uint32_t a_UserFlags) const;
    // Where the box at a_Position ends up when the model moves to
    // a_NewXForm; false when it would be crushed.
    bool TestMoveAgainstModel(World_Model* a_Model, const Xform& a_NewXForm, const Vec3d& a_Position,
                              Vec3d& a_Out) const;
    void Render(const Xform& a_Transform, int a_Red, int a_Green, int a_Blue) const;

private:
    bool m_HasBox = false;
    Vec3d m_Min = {0.0f, 0.0f, 0.0f};
    Vec3d m_Max = {0.0f, 0.0f, 0.0f};
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
