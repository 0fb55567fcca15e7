// Coronas: the entity checks, the fade against the camera's view and the
// textured point of each frame.
#include "KovoEffectCorona.h"

#include "KovoLevelFileName.h"

#include "KovoBitmapMgr.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"
#include "Engine/Xform.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// One entry per record field the loader fills, each with its kind; the layout and entity name
// below register them under EffectCoronaEntity.
const geEntity_FieldLayout c_CoronaFields[] = {
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, RadiusMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, RadiusMax, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, RadiusDistanceMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, RadiusDistanceMax, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, FadeTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, Color, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(KovoEffectCoronaEntity, AlphaBitmapFileName, ENTITY_KIND_STRING),
};
const CEntityLayout c_CoronaLayout = {c_CoronaFields, static_cast<int32_t>(std::size(c_CoronaFields)),
                                      sizeof(KovoEffectCoronaEntity)};
const CEntityName c_CoronaEntityName("EffectCoronaEntity", &c_CoronaLayout);

// Every corona draws this one picture, shared through the bitmap manager; only its alpha map comes
// from the record.
const char* const c_Bitmap = "Coreff.bmp";
const char* const c_DefaultAlphaBitmap = "Coreff_a.bmp";

bool CoronasDisabled()
{
    // Any nonzero value stops both the fading and the drawing of every corona.
    return GET_GLOBAL_SETTING_DebugDisableCoronas().GetInt() != 0;
}
} // namespace

CKovoEffectCorona::CKovoEffectCorona(const std::string& a_Name, KovoEffectCoronaEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // A null name falls back to the default alpha map. An empty name is allowed and leaves the
    // shared picture's alpha map as it is.
    if (a_Entity->AlphaBitmapFileName == nullptr)
    {
        Error("CKovoEffectCorona::CKovoEffectCorona() : Invalid alphabitmapfilename");
        a_Entity->AlphaBitmapFileName = c_DefaultAlphaBitmap;
    }
    else if (a_Entity->AlphaBitmapFileName[0] != '\0' && !CKovoLevelFileName::IsInsideFolder(a_Entity->AlphaBitmapFileName))
    {
        // A level may not name a file outside the bitmaps folder.
        Error("CKovoEffectCorona::CKovoEffectCorona() : Invalid alphabitmapfilename");
        a_Entity->AlphaBitmapFileName = c_DefaultAlphaBitmap;
    }
    // A bad pair is replaced whole, so RadiusMin 0 with RadiusMax 10 becomes 1 and 10.
    if (!IsPositiveRange(a_Entity->RadiusMin, a_Entity->RadiusMax))
    {
        Error("CKovoEffectCorona::CKovoEffectCorona() : Invalid RadiusMin/Max value");
        a_Entity->RadiusMin = 1.0f;
        a_Entity->RadiusMax = 10.0f;
    }
    if (!IsPositiveRange(a_Entity->RadiusDistanceMin, a_Entity->RadiusDistanceMax))
    {
        Error("CKovoEffectCorona::CKovoEffectCorona() : Invalid RadiusDistanceMin/Max value");
        a_Entity->RadiusDistanceMin = 100.0f;
        a_Entity->RadiusDistanceMax = 1000.0f;
    }
    // The vertex holds the corona's position and colour at once: GetPosition, SetPosition and
    // SetColor all work on it.
    m_Vertex = geUserPolyVertex{a_Entity->Origin.x, a_Entity->Origin.y, a_Entity->Origin.z, 0.0f, 0.0f,
                                a_Entity->Color.r, a_Entity->Color.g, a_Entity->Color.b, 255.0f};
    m_FadeTime = a_Entity->FadeTime;
    m_RadiusMin = a_Entity->RadiusMin;
    m_RadiusMax = a_Entity->RadiusMax;
    m_RadiusDistanceMax = a_Entity->RadiusDistanceMax;
    m_RadiusDistanceMin = a_Entity->RadiusDistanceMin;

    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    m_Bitmap = bitmapMgr->GetOrCreateBitmap(c_Bitmap);
    // The bitmap is shared: the corona made last decides every corona's alpha map.
    if (a_Entity->AlphaBitmapFileName[0] != '\0')
    {
        CNaloRCPointer<CKovoBitmap> alpha = bitmapMgr->GetOrCreateBitmap(a_Entity->AlphaBitmapFileName);
        if (m_Bitmap.IsNotNull() && alpha.IsNotNull())
            m_Bitmap->SetAlphaBitmap(alpha);
    }
}

CKovoEffectCorona::~CKovoEffectCorona()
{
    m_Bitmap.Release();
}

const CEntityName& CKovoEffectCorona::GetEntityName()
{
    return c_CoronaEntityName;
}

CKovoEffectCorona* CKovoEffectCorona::CreateFromEntity(KovoEffectCoronaEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* corona = new CKovoEffectCorona(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectCorona"), a_Entity);
    corona->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    corona->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    corona->SetActive(a_Entity->Enabled != 0);
    // Frame calls come no more often than MIN_CALL_INTERVAL, and DoOnFrameCall makes up the missed
    // time.
    corona->SetMinCallInterval(MIN_CALL_INTERVAL);
    return corona;
}

void CKovoEffectCorona::SetColor(float a_Red, float a_Green, float a_Blue)
{
    m_Vertex.r = a_Red;
    m_Vertex.g = a_Green;
    m_Vertex.b = a_Blue;
}

void CKovoEffectCorona::SetSizeFactor(float a_Factor)
{
    m_SizeFactor = a_Factor;
}

Vec3d CKovoEffectCorona::GetPosition()
{
    return Vec3d{m_Vertex.X, m_Vertex.Y, m_Vertex.Z};
}

bool CKovoEffectCorona::SetPosition(const Vec3d& a_Position)
{
    m_Vertex.X = a_Position.x;
    m_Vertex.Y = a_Position.y;
    m_Vertex.Z = a_Position.z;
    return true;
}

bool CKovoEffectCorona::IsPositiveRange(float a_Min, float a_Max)
{
    // NaN fails every comparison, and a finite max with min no larger than max keeps min finite
    // too; 0 with 10 fails on the first test.
    return a_Min > 0.0f && a_Max > 0.0f && a_Max >= a_Min && std::isfinite(a_Max);
}

float CKovoEffectCorona::TargetRadius(float a_Distance) const
{
    // The distance is clamped at both ends before interpolating, so equal distance bounds never
    // reach the division. With radius 1..10 over distance 100..1000, distance 550 gives 1 + 9 *
    // 450 / 900 = 5.5.
    if (a_Distance >= m_RadiusDistanceMax)
        return m_RadiusMax;
    if (a_Distance <= m_RadiusDistanceMin)
        return m_RadiusMin;
    return m_RadiusMin + (m_RadiusMax - m_RadiusMin) * (a_Distance - m_RadiusDistanceMin) /
                             (m_RadiusDistanceMax - m_RadiusDistanceMin);
}

bool CKovoEffectCorona::IsSeen(float& a_Distance)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    geWorld* world = subLevel->GetEngineWorld();
    const Vec3d position = GetPosition();
    // The leaf holding the corona is looked up on each call, and an invisible leaf ends the test
    // before any ray is cast.
    const int Result = geWorld_FindLeaf(world, &position, &m_Leaf);
    NALO_ASSERT(Result == (1));
    if (!geWorld_IsLeafVisible(world, m_Leaf))
        return false;
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    const Xform* CameraXf = camera.IsNotNull() ? &camera->GetTransform() : nullptr;
    NALO_ASSERT(CameraXf != 0);
    const Vec3d eye = CameraXf->Translation;
    Vec3d toCorona;
    Vec3d_Subtract(&position, &eye, &toCorona);
    a_Distance = Vec3d_Length(&toCorona);
    Vec3d forward;
    Xform_GetForward(CameraXf, &forward);
    // A dot product over distance below zero puts the corona behind the camera; at zero distance
    // this test is skipped.
    if (a_Distance > 0.0f && Vec3d_DotProduct(&toCorona, &forward) / a_Distance < 0.0f)
        return false;
    // Last comes a ray from the eye to the corona, tested against models and the first content
    // kind; any hit hides the corona.
    CKovoCollision query(subLevel);
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents2 = query.m_Contents4 = query.m_Contents64 = false;
    return !query.Check(eye, position);
}

void CKovoEffectCorona::UpdateRadius(float a_Seconds)
{
    float distance = 0.0f;
    if (IsSeen(distance))
    {
        const float target = TargetRadius(distance);
        // The radius grows at RadiusMax / FadeTime per second, capped at the target: RadiusMax 10
        // and FadeTime 0.5 give 20 units a second, or 0.32 in a 16 ms step. A target below the
        // current radius is taken at once, and a FadeTime of zero or less jumps straight to the
        // target.
        if (m_FadeTime > 0.0f)
            m_Radius = std::min(m_Radius + a_Seconds * m_RadiusMax / m_FadeTime, target);
        else
            m_Radius = target;
    }
    else if (m_Radius > 0.0f)
    {
        if (m_FadeTime > 0.0f)
            m_Radius = std::max(m_Radius - a_Seconds * m_RadiusMax / m_FadeTime, 0.0f);
        else
            m_Radius = 0.0f;
    }
}

void CKovoEffectCorona::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (!IsInCameraRange() || CoronasDisabled() || a_Step == 0)
        return;
    // A throttled corona is called less often than the frames come: it
    // fades by the time since its own last call, so FadeTime holds.
    int32_t elapsed = a_Step;
    // If the last call was 48 ms ago and the step is 16 ms, the corona fades by 48 ms; on the
    // first call the step is used.
    if (GetLastCallTime() != KOVOTIME_NONE && CKovoClock::TimeDiff(a_Now, GetLastCallTime()) > a_Step)
        elapsed = CKovoClock::TimeDiff(a_Now, GetLastCallTime());
    UpdateRadius(CKovoClock::ToSeconds(elapsed));
}

void CKovoEffectCorona::DoOnRender()
{
    // A radius of zero or less skips drawing, as do an inactive object, a corona out of camera
    // range and the debug switch.
    if (!IsActive() || !GetInCameraRange() || CoronasDisabled() || m_Radius <= 0.0f || !TestSubLevel())
        return;
    NALO_ASSERT(m_Bitmap.IsNotNull());
    // The point is handed to the world again on every render call, at a size of SizeFactor *
    // Radius * 0.25, so radius 8 at factor 1 gives 2.
    geWorld_AddUserPolyForFrame(GetSubLevel()->GetEngineWorld(), &m_Vertex, 1, m_Bitmap->GetEngineBitmap(),
                                GE_TEXTURED_POINT, GE_RENDER_DO_NOT_OCCLUDE_SELF, m_SizeFactor * m_Radius * 0.25f);
}

void CKovoEffectCorona::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The point is drawn with the bitmap, so the world must hold it.
    if (a_New.IsNotNull() && m_Bitmap.IsNotNull() && a_New->FindEngineWorld() != nullptr &&
        !a_New->GetBitmapHasBeenAdded(m_Bitmap))
    {
        const bool result = a_New->AddBitmap(m_Bitmap);
        NALO_ASSERT(result);
    }
}
