/*
 * Tests an axis-aligned box against the engine world of its sub-level, and keeps one debug drawing
 * mode shared by every box. Every test goes through GetEngineWorld, so a sub-level must be set
 * before any test. Sweeps pass the extents only when a box is set, while contents and model tests
 * always pass m_Min and m_Max. Engine actors carry their game object as user data, and the filter
 * and FindActorsInBox turn them back into game objects. FindActorsInBox repeats one contents
 * query, and the filter refuses the actors already found.
 */
#include "KovoBoundingBox.h"

#include "IKovoCollisionActor.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloTrace.h"

#include "Actor/Actor.h"
#include "World/Trace.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Moves 0, 1, 2 and back to 0 through NextBoundingBoxRenderMode, and every box shares it.
int g_BoundingBoxRenderMode = 0;

constexpr uint32_t c_SolidContents = GE_CONTENTS_SOLID_CLIP;
constexpr uint32_t c_ModelsAndActors = GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS;

// Takes each actor once: refusing the ones listed makes every repeated
// contents query find a new one.
int ActorFilter(World_Model*, geActor* a_Actor, void* a_Context)
{
    // The context is the list FindActorsInBox is filling. Returning 0 refuses the actor for this
    // query and 1 accepts it.
    NALO_ASSERT(a_Context != 0);
    // Actors that may not collide are refused too, after KovoActorMayCollide has reported them.
    if (!KovoActorMayCollide(KovoGameObjectFromEngineActor(a_Actor)))
        return 0;
    const auto* list = static_cast<const std::vector<CKovoGO*>*>(a_Context);
    for (CKovoGO* listed : *list)
    {
        IKovoCollisionActor* other = KovoCollisionActorOf(listed);
        NALO_ASSERT_TEXT(other != nullptr && other->GetEngineActor() != nullptr, "m_Actor != 0", std::string());
        if (other->GetEngineActor() == a_Actor)
            return 0;
    }
    return 1;
}
} // namespace

// The actor's user data is taken to be its game object, and both the actor and that data must be
// non-null.
CKovoGO* KovoGameObjectFromEngineActor(geActor* a_Actor)
{
    NALO_ASSERT(a_Actor != 0);
    void* userData = geActor_GetUserData(a_Actor);
    NALO_ASSERT(userData != 0);
    return static_cast<CKovoGO*>(userData);
}

IKovoCollisionActor* KovoCollisionActorOf(CKovoGO* a_GameObject)
{
    return dynamic_cast<IKovoCollisionActor*>(a_GameObject);
}

// True only for a collision actor with GE_ACTOR_COLLIDE set. Any other game object, including one
// that is not a collision actor, is reported and gives false.
bool KovoActorMayCollide(CKovoGO* a_GameObject)
{
    IKovoCollisionActor* actor = KovoCollisionActorOf(a_GameObject);
    if (actor != nullptr && (actor->GetActorFlags() & GE_ACTOR_COLLIDE) != 0)
        return true;
    // The failed check is reported, but not thrown through the engine's
    // query, which goes on without the actor.
    try
    {
        NALO_ASSERT_TEXT(false, "false", "collision detected when not allowed");
    }
    catch (...)
    {
    }
    return false;
}

int GetBoundingBoxRenderMode()
{
    return g_BoundingBoxRenderMode;
}

void NextBoundingBoxRenderMode()
{
    // Steps 0 to 1 to 2 and then back to 0, so the mode stays within the three names below.
    g_BoundingBoxRenderMode = (g_BoundingBoxRenderMode + 1) % 3;
}

std::string GetBoundingBoxRenderModeText(bool a_On)
{
    static const char* const c_Names[] = {"Collision", "Render", "Dynamic"};
    const int mode = g_BoundingBoxRenderMode;
    // A mode outside 0 to 2 reads as "UNKNOWN" rather than indexing past the names.
    const char* name = mode >= 0 && mode < 3 ? c_Names[mode] : "UNKNOWN";
    return std::string("Rendering Bounding Boxes is ") + (a_On ? "ON" : "OFF") + " (" + name + ")";
}

void TraceVector(const Vec3d& a_Vector, const char* a_Name)
{
    NaloTrace("%s is (%f, %f, %f)", a_Name, a_Vector.x, a_Vector.y, a_Vector.z);
}

CKovoBoundingBox::CKovoBoundingBox(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) : m_SubLevel(a_SubLevel)
{
}

CKovoBoundingBox::CKovoBoundingBox(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const ExtentBox& a_Box)
    : m_SubLevel(a_SubLevel)
{
    SetBox(a_Box);
}

void CKovoBoundingBox::SetSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    m_SubLevel = a_SubLevel;
}

geWorld* CKovoBoundingBox::GetEngineWorld() const
{
    NALO_ASSERT(m_SubLevel.IsNotNull());
    return m_SubLevel->GetEngineWorld();
}

ExtentBox CKovoBoundingBox::GetBox() const
{
    ExtentBox box;
    box.Min = m_Min;
    box.Max = m_Max;
    return box;
}

void CKovoBoundingBox::SetBox(const ExtentBox& a_Box)
{
    m_Min = a_Box.Min;
    m_Max = a_Box.Max;
    m_HasBox = true;
}

Vec3d CKovoBoundingBox::GetSize() const
{
    return Vec3d{m_Max.x - m_Min.x, m_Max.y - m_Min.y, m_Max.z - m_Min.z};
}

bool CKovoBoundingBox::TestMove(const Vec3d& a_Start, const Vec3d& a_End, uint32_t a_UserFlags,
                                geCollisionInfo* a_Collision) const
{
    // Null extents make the engine trace a ray from start to end. The solid clip contents and the
    // model and actor collide flags are fixed here.
    return geWorld_Collision(GetEngineWorld(), m_HasBox ? &m_Min : nullptr, m_HasBox ? &m_Max : nullptr, &a_Start,
                             &a_End, c_SolidContents, c_ModelsAndActors, a_UserFlags, nullptr, nullptr,
                             a_Collision) != 0;
}

bool CKovoBoundingBox::TestAtPosition(const Vec3d& a_Position, uint32_t a_CollideFlags, uint32_t a_UserFlags,
                                      geContents* a_Contents) const
{
    return TestAtPositionWithCallback(a_Position, a_CollideFlags, a_UserFlags, a_Contents, nullptr, nullptr);
}

bool CKovoBoundingBox::TestAtPositionWithCallback(const Vec3d& a_Position, uint32_t a_CollideFlags,
                                                  uint32_t a_UserFlags, geContents* a_Contents, FilterFunc a_Callback,
                                                  void* a_Context) const
{
    // The extents are passed even when no box is set. They are then zero unless the Y adjusters
    // moved them, so the test covers the position alone.
    return geWorld_GetContents(GetEngineWorld(), &a_Position, &m_Min, &m_Max, a_CollideFlags, a_UserFlags, a_Callback,
                               a_Context, a_Contents) != 0;
}

bool CKovoBoundingBox::FindActorsInBox(const Vec3d& a_Position, std::vector<CKovoGO*>& a_Actors,
                                       uint32_t a_UserFlags) const
{
    // Each pass asks again with the found actors refused, so it either meets a new actor or stops.
    // For example, actors A and B at the position give A, then B, then no actor, which leaves {A,
    // B} and true.
    a_Actors.clear();
    geContents contents;
    while (TestAtPositionWithCallback(a_Position, GE_COLLIDE_ACTORS, a_UserFlags, &contents, ActorFilter, &a_Actors) &&
           contents.Actor != nullptr)
        a_Actors.push_back(KovoGameObjectFromEngineActor(contents.Actor));
    return !a_Actors.empty();
}

bool CKovoBoundingBox::TestMoveAgainstModel(World_Model* a_Model, const Xform& a_NewXForm, const Vec3d& a_Position,
                                            Vec3d& a_Out) const
{
    return geWorld_ModelCollision(GetEngineWorld(), a_Model, &a_NewXForm, &m_Min, &m_Max, &a_Position, &a_Out) != 0;
}

void CKovoBoundingBox::Render(const Xform& a_Transform, int a_Red, int a_Green, int a_Blue) const
{
    // Only the transform's translation is used, so the box is drawn axis-aligned at that point
    // whatever the rotation.
    const Vec3d position = {a_Transform.Translation.x, a_Transform.Translation.y, a_Transform.Translation.z};
    AddBoxLinesRGB(GetEngineWorld(), position, GetBox(), a_Red, a_Green, a_Blue);
}
