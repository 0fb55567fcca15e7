// The hero's follow camera.
#include "MkDop.h"

#include "IMkDopHero.h"

#include "KovoCamera.h"
#include "KovoCollision.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"

#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"

#include "Engine/Quat.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pi and the quarter turn used for angle sums, wraps and the quarter-turn offset between a heading
// and the camera's yaw.
constexpr float c_Pi = 3.14159265358979f;
constexpr float c_HalfPi = c_Pi * 0.5f;
// The yaw axis: every turn of the heading goes about it.
const Vec3d c_YAxis{0.0f, 1.0f, 0.0f};
// The pitch axis: the camera's up and down turn goes about it.
const Vec3d c_XAxis{1.0f, 0.0f, 0.0f};
// The nearest a view the walls forced on the camera may come to the hero's
// eye, in hero heights: nearer, his body fills the picture.
constexpr float c_NearestView = 1.5f;

// Up factor, back factor and pitch in degrees for the three situations of
// each preset row.
struct Placement
{
    // Multiplied by the hero's height to give the rise above his base.
    float Up;
    // Multiplied by the hero's height to give the distance behind him along his heading.
    float Back;
    // Degrees, turned into radians when placed; -15 becomes about -0.262, looking down.
    float Pitch;
};
// One preset: Backwards is used when the hero's movement has z exactly 1, Moving for any other
// movement, Standing when he neither moves nor holds a key.
struct PresetRow
{
    Placement Moving;
    Placement Backwards;
    Placement Standing;
};
// Indexed by m_ViewPreset, which SetViewPreset keeps in 0..2. For a hero 60 units tall, row 0
// while moving puts the camera 75 up and 150 back, looking 6 degrees down.
constexpr PresetRow c_Presets[3] = {
    {{1.25f, 2.5f, -6.0f}, {1.6f, 2.7f, -27.0f}, {1.5f, 1.7f, -15.0f}},
    {{1.25f, 3.5f, -7.0f}, {1.6f, 2.7f, -27.0f}, {1.5f, 2.7f, -15.0f}},
    {{1.75f, 3.25f, -12.0f}, {2.1f, 2.45f, -32.0f}, {2.0f, 2.5f, -18.0f}},
};

// The value is limited to -1e6..1e6; a missing key gives a_Default.
float ReadCameraSetting(const char* a_Key, float a_Default)
{
    CNaloFloatSetting setting(a_Key, "MkCamera", a_Default, -1.0e6f, 1.0e6f, GetGameIniFileName());
    return setting.GetFloat();
}

float Length(const Vec3d& a_V)
{
    return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
}

Vec3d Sub(const Vec3d& a_A, const Vec3d& a_B)
{
    return Vec3d{a_A.x - a_B.x, a_A.y - a_B.y, a_A.z - a_B.z};
}

Vec3d Add(const Vec3d& a_A, const Vec3d& a_B)
{
    return Vec3d{a_A.x + a_B.x, a_A.y + a_B.y, a_A.z + a_B.z};
}

// An exact compare. Path mode relies on it: MoveTowardTarget leaves a point within 5 units
// untouched, so the camera lands exactly on it.
bool Same(const Vec3d& a_A, const Vec3d& a_B)
{
    return a_A.x == a_B.x && a_A.y == a_B.y && a_A.z == a_B.z;
}

// Behind the heading at that distance, raised by a_Up.
Vec3d Behind(float a_Heading, float a_Back, float a_Up)
{
    // Heading 0 gives x = -a_Back and z close to 0, so the camera sits on the negative x side of
    // the hero. FindFreeView's circle uses the same convention.
    return Vec3d{std::cos(a_Heading + c_Pi) * a_Back, a_Up, -std::sin(a_Heading + c_Pi) * a_Back};
}
} // namespace

CMkDop::CMkDop(IMkDopHero* a_Hero) : CKovoGO("MkCamera"), m_Hero(a_Hero)
{
    CKovoGameLink::Get();
    NALO_ASSERT(m_Hero != nullptr);
    m_TurnSpeed = ReadCameraSetting("TurnSpeed", 2.0f);
    m_TurnRatio = ReadCameraSetting("TurnRatio", 0.75f);
    // Read so that the file lists them; the camera does not use them.
    ReadCameraSetting("TurnDelay", 0.0f);
    ReadCameraSetting("TAccDelay", 0.0f);
    ReadCameraSetting("ViewDistance", 180.0f);
    SetActive(false);
}

CMkDop::~CMkDop() = default;

// Stores only the value GetPosition answers and DoOnRender draws the boxes at; the level camera is
// placed from m_TargetPosition.
bool CMkDop::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    return true;
}

// ---------------------------------------------------------------- modes

void CMkDop::Reset()
{
    // Also called on each entry into a sub-level. Clearing the held, last good and rescue views
    // keeps places from the old level from being reused.
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetLevelCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    camera->ResetSecondTransform();
    camera->SetPosition(Vec3d{0.0f, 0.0f, 0.0f});
    camera->SetRotation(Vec3d{0.0f, 0.0f, 0.0f});
    camera->UpdateTransform();
    CKovoEngine::Instance().SetCurrentCamera(camera);
    // Carried starts from the origin, where the level camera was just put.
    m_LastCameraPosition = Vec3d{0.0f, 0.0f, 0.0f};
    m_LastHeroPosition = m_Hero->GetDopHeroPosition();
    m_LastActorPosition = m_Hero->GetDopActorPosition();
    m_ViewPreset = 0;
    m_HasLastGood = false;
    m_InRescueView = false;
}

void CMkDop::SetViewPreset(int32_t a_Row)
{
    if (a_Row >= 0 && a_Row <= 2)
        m_ViewPreset = a_Row;
}

void CMkDop::TakeMode(int32_t a_Mode)
{
    // Any mode change records the mode it leaves, so StopTracking can restore it.
    m_PreviousMode = m_Mode;
    m_Mode = a_Mode;
    m_ModeChanged = true;
    // The new mode starts with no watched object; setters that take an object set it after this
    // call.
    m_TrackedObject.Release();
    // Only a path given after this change counts: an earlier one would
    // replay under the new count.
    if (a_Mode == MODE_PATH)
        m_PathSet = false;
}

// Accepts refuses both the current mode and values outside 5..11. Either way the current mode is
// answered, and nothing changes.
int32_t CMkDop::SetMode(int32_t a_Mode)
{
    if (!Accepts(a_Mode))
        return m_Mode;
    TakeMode(a_Mode);
    return 0;
}

int32_t CMkDop::SetModeParams(int32_t a_Mode, float a_Up, float a_Back, float a_Pitch)
{
    // The current mode is only taken again when its values differ; otherwise Accepts would refuse
    // it.
    const bool changed = a_Mode == MODE_FOLLOW_OFFSETS &&
                         (a_Up != m_ModeParams[0] || a_Back != m_ModeParams[1] || a_Pitch != m_ModeParams[2]);
    if (!Accepts(a_Mode) && !changed)
        return m_Mode;
    TakeMode(a_Mode);
    m_ModeParams = {a_Up, a_Back, a_Pitch};
    return 0;
}

int32_t CMkDop::SetFixedView(int32_t a_Mode, const Vec3d& a_Position, const Vec3d& a_LookAt, float a_Duration,
                             int32_t)
{
    const bool changed = a_Mode == MODE_FIXED_VIEW && (!Same(a_Position, m_FixedPosition) || !Same(a_LookAt, m_LookAt));
    if (!Accepts(a_Mode) && !changed)
        return m_Mode;
    TakeMode(a_Mode);
    m_FixedPosition = a_Position;
    m_LookAt = a_LookAt;
    // Truncated to whole milliseconds; 1500.7 becomes 1500.
    m_ModeDuration = static_cast<int32_t>(a_Duration);
    return 0;
}

int32_t CMkDop::SetFixedViewTracking(int32_t a_Mode, const Vec3d& a_Position, CKovoGO* a_Object,
                                     float a_Duration, int32_t)
{
    const bool changed = a_Mode == MODE_FIXED_VIEW_TRACKING &&
                         (!Same(a_Position, m_FixedPosition) || a_Object != GetTrackedObject());
    if (!Accepts(a_Mode) && !changed)
        return m_Mode;
    TakeMode(a_Mode);
    m_FixedPosition = a_Position;
    SetTracked(a_Object);
    m_ModeDuration = static_cast<int32_t>(a_Duration);
    return 0;
}

// Does not call TakeMode. Taking the tracking mode again for another object keeps the mode from
// before the tracking in m_PreviousMode, and a path stays set.
int32_t CMkDop::TrackObject(int32_t a_Mode, CKovoGO* a_Object, int32_t)
{
    const bool changed = a_Mode == MODE_KEEP_IN_VIEW && a_Object != GetTrackedObject();
    if (!Accepts(a_Mode) && !changed)
        return m_Mode;
    if (m_Mode != MODE_KEEP_IN_VIEW)
        m_PreviousMode = m_Mode;
    m_Mode = a_Mode;
    m_ModeChanged = true;
    SetTracked(a_Object);
    return 0;
}

int32_t CMkDop::StopTracking()
{
    m_TrackedObject.Release();
    if (m_Mode == MODE_KEEP_IN_VIEW)
    {
        // After this, m_PreviousMode is MODE_KEEP_IN_VIEW, so that is the answer after a real
        // stop. Otherwise the answer is the unchanged previous mode.
        m_Mode = m_PreviousMode;
        m_PreviousMode = MODE_KEEP_IN_VIEW;
        m_ModeChanged = true;
    }
    return m_PreviousMode;
}

int32_t CMkDop::SetModeWithObject(int32_t a_Mode, CKovoGO* a_Object, float a_Duration, int32_t)
{
    if (!Accepts(a_Mode))
        return m_Mode;
    TakeMode(a_Mode);
    SetTracked(a_Object);
    m_ModeDuration = static_cast<int32_t>(a_Duration);
    return 0;
}

// The path is only stored between taking MODE_PATH and the next frame, while m_ModeChanged is set.
// Otherwise PlacePath finds m_PathSet false and falls back to MODE_FOLLOW.
void CMkDop::SetPath(int32_t a_Count, const Vec3d* a_Positions)
{
    // A count the path cannot hold would walk the index past the points.
    if (a_Count < 1 || a_Count > MAX_PATH_POINTS || a_Positions == nullptr)
        return;
    // The count is kept even when the points are not taken.
    m_PathCount = a_Count;
    if (m_Mode == MODE_PATH && m_ModeChanged)
    {
        std::copy(a_Positions, a_Positions + MAX_PATH_POINTS, m_Path.begin());
        m_PathSet = true;
    }
}

// Keeps a reference object rather than the object itself, so a dead target does not leave a
// dangling pointer.
void CMkDop::SetTracked(CKovoGO* a_Object)
{
    if (a_Object == nullptr)
        m_TrackedObject.Release();
    else
        m_TrackedObject = a_Object->GetReference();
}

CKovoGO* CMkDop::GetTrackedObject() const
{
    if (m_TrackedObject.IsNull())
        return nullptr;
    // Answers null when the referenced object is not a CKovoGO.
    return dynamic_cast<CKovoGO*>(m_TrackedObject->GetObject());
}

// ---------------------------------------------------------------- helpers

float CMkDop::TurnTowards(const Vec3d& a_Axis, float a_Current, float a_Target, float a_Speed, int32_t a_Step)
{
    float current = a_Current;
    float target = a_Target;
    if (current > -1.58f && current < -1.55f && NormalizeAngle(target) < current)
        current -= 0.015f;
    // The angle read back from the rotation is never negative: both ends are
    // lifted clear of zero where the shorter arc would cross it.
    float offset = 0.0f;
    // Current 0.3 and target -0.3 straddle zero. Both are raised by a quarter turn to 1.871 and
    // 1.271, so the slerp sees two positive angles close together.
    if (current >= 0.0f && target < 0.0f && current < c_HalfPi)
        offset = c_HalfPi;
    if (current < 0.0f && target >= 0.0f && current > -c_HalfPi)
        offset = c_HalfPi;
    current += offset;
    target += offset;
    // Any end still below zero is moved into 0..2 pi, because the quaternion's angle comes back
    // positive.
    if (current < 0.0f)
        current += 2.0f * c_Pi;
    if (target < 0.0f)
        target += 2.0f * c_Pi;
    float t = 1.0f;
    // t is the share of the arc covered this frame: a 16 ms step at speed 2 gives 0.032. An arc
    // under 0.001 is simply finished with t = 1.
    if (std::fabs(target - current) >= 0.001f)
        t = std::min(1.0f, static_cast<float>(a_Step) * 0.001f * a_Speed);
    Quat from, to, result;
    Quat_SetFromAxisAngle(&from, &a_Axis, current);
    Quat_SetFromAxisAngle(&to, &a_Axis, target);
    Quat_SlerpShortest(&from, &to, t, &result);
    Quat_Normalize(&result);
    Vec3d axis;
    float angle = 0.0f;
    Quat_GetAxisAngle(&result, &axis, &angle);
    // The angle comes back unsigned; an axis turned round means the other way.
    if (axis.x * a_Axis.x + axis.y * a_Axis.y + axis.z * a_Axis.z < 0.0f)
        angle = -angle;
    // The quarter turn added above is taken off again.
    return NormalizeAngle(angle - offset);
}

// A quadratic that grows from 10.2 at index 1 to about 1009.1 at 98. Indices at or below 0 give
// 10, and at or above 99 give 1009.9.
float CMkDop::SpeedTableEntry(int32_t a_Index)
{
    if (a_Index <= 0)
        return 10.0f;
    if (a_Index >= 99)
        return 1009.9f;
    const float i = static_cast<float>(a_Index);
    return 10.2f + 20.298f * (i - 1.0f) - 0.1f * (i * i + i - 2.0f);
}

float CMkDop::ApproachSpeed(float a_Distance, bool a_FixedSpeed)
{
    if (a_FixedSpeed || a_Distance <= 50.0f)
        return 150.0f;
    // The distance beyond 50 units picks the entry. At 60 units, index 10 gives about 182.1; from
    // 59 units the entry first exceeds 150, and from index 30 (about 506) it is held at 470.
    const float index = std::clamp(a_Distance - 50.0f, 0.0f, 99.0f);
    return std::clamp(SpeedTableEntry(static_cast<int32_t>(index)), 150.0f, 470.0f);
}

float CMkDop::ElevationAngle(const Vec3d& a_From, const Vec3d& a_To)
{
    const float distance = Length(Sub(a_To, a_From));
    if (distance <= 0.0f)
        return 0.0f;
    // The sine of the angle is the rise over the full distance: from the origin to (0, 10, 10)
    // that is 0.707, so 45 degrees. The clamp keeps rounding from leaving asin's domain. A zero
    // distance gives 0.
    return std::asin(std::clamp((a_To.y - a_From.y) / distance, -1.0f, 1.0f));
}

// ---------------------------------------------------------------- frame

void CMkDop::DoOnRender()
{
    static CNaloSetting s_RenderBoxes("RenderBoundingBoxes", "Application", 0);
    // The setting is read once, on first render.
    if (s_RenderBoxes.GetInt() == 0 || !TestSubLevel())
        return;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    if (world == nullptr)
        return;
    const Vec3d at = GetPosition();
    // The same colour twice: the small box with alpha 0, the large one opaque.
    const geRGBA colour{100.0f, 100.0f, 255.0f, 0.0f};
    AddBoxLinePolys(world, at, ExtentBox{m_SmallBoxMin, m_SmallBoxMax}, colour, 0.64f, nullptr);
    const geRGBA opaque{100.0f, 100.0f, 255.0f, 255.0f};
    AddBoxLinePolys(world, at, ExtentBox{m_LargeBoxMin, m_LargeBoxMax}, opaque, 0.64f, nullptr);
}

void CMkDop::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base handling runs first; the camera is reset only on entering a sub-level, not on
    // leaving one.
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNotNull())
        Reset();
}

void CMkDop::UpdateBase()
{
    Vec3d min, max;
    m_Hero->GetDopHeroBox(min, max);
    m_Base = m_Hero->GetDopHeroPosition();
    // The base is the hero's position moved by the bottom of his box; m_HeroSize.y, his height,
    // scales every follow placement.
    m_Base.y += min.y;
    m_HeroSize = Sub(max, min);
}

void CMkDop::DoOnFrameCall(int32_t, int32_t a_Step)
{
    if (!TestSubLevel())
        return;
    Vec3d euler = m_Angles;
    // Taken before the placement clears m_ModeChanged, so KeepHeroInView still knows to cut rather
    // than fly.
    const bool placesAnew = m_ModeChanged;
    // A held view was found for the placement of the mode before.
    if (placesAnew)
        m_HoldingView = false;
    // Each placement reads the hero's base and height, so these are refreshed first.
    UpdateBase();
    switch (m_Mode)
    {
    case MODE_FIXED_VIEW:
    case MODE_FIXED_VIEW_TRACKING:
        if (m_ModeChanged)
        {
            // Fixed modes time themselves from their first frame; PlaceFixed adds the steps.
            m_ModeElapsed = 0;
            m_ModeChanged = false;
        }
        PlaceFixed(a_Step);
        break;
    case MODE_KEEP_IN_VIEW:
        // Order matters in both trailing modes: place, pull the place out of walls, then make sure
        // the hero can still be seen from where the walls put it.
        PlaceKeepInView(euler, a_Step);
        PullInFrontOfWalls();
        KeepHeroInView(euler, a_Step, placesAnew);
        break;
    case MODE_PATH:
        if (m_ModeChanged)
        {
            m_ModeElapsed = 0;
            // A path always starts at its first point.
            m_PathIndex = 0;
        }
        PlacePath(euler, a_Step);
        break;
    default:
        PlaceFollow(euler, a_Step);
        PullInFrontOfWalls();
        KeepHeroInView(euler, a_Step, placesAnew);
        break;
    }
    HandToCamera();
    // m_Angles keeps heading-style angles, the yaw without the quarter-turn offset; TurnTowards
    // starts from them next frame. Only the roll is copied from the target angles.
    m_Angles = Vec3d{NormalizeAngle(euler.x), NormalizeAngle(euler.y), m_TargetAngles.z};
    // Next frame Carried and the wall tests start from here.
    m_LastCameraPosition = m_TargetPosition;
    m_LastHeroPosition = m_Hero->GetDopHeroPosition();
}

void CMkDop::HandToCamera()
{
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetLevelCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    camera->ResetSecondTransform();
    camera->SetPosition(m_TargetPosition);
    camera->SetRotation(m_TargetAngles);
    camera->UpdateTransform();
}

void CMkDop::PlaceFollow(Vec3d& a_Euler, int32_t a_Step)
{
    const Vec3d actor = m_Hero->GetDopActorPosition();
    const Vec3d moveDelta = Sub(actor, m_LastActorPosition);
    // Any axis moving more than 0.01 since the last frame counts as movement.
    const bool moved = std::fabs(moveDelta.x) > 0.01f || std::fabs(moveDelta.y) > 0.01f ||
                       std::fabs(moveDelta.z) > 0.01f;
    m_LastActorPosition = actor;
    const bool keyHeld = m_Hero->IsDopKeyHeld();
    const Vec3d movement = m_Hero->GetDopMovement();

    // On a mode change the camera takes the hero's heading at once. Otherwise it turns toward it,
    // more slowly while a key is held: 2 x 0.75 = 1.5 with the default settings.
    a_Euler.y = m_Hero->GetDopHeroHeading();
    const float speed = keyHeld ? m_TurnSpeed * m_TurnRatio : m_TurnSpeed;
    if (!m_ModeChanged)
        a_Euler.y = TurnTowards(c_YAxis, m_Angles.y, a_Euler.y, speed, a_Step);

    m_TargetPosition = m_Base;
    const PresetRow& row = c_Presets[m_ViewPreset];
    Placement placement;
    if (m_Mode == MODE_FOLLOW_OFFSETS)
        placement = Placement{m_ModeParams[0], m_ModeParams[1], m_ModeParams[2]};
    else if ((keyHeld || moved) && m_Hero->IsDopInputEnabled() && !m_Hero->IsDopInputHeldByCamera() &&
             m_Hero->GetDopAnimState() != 15)
    {
        m_Moving = true;
        // Moving clears the pulled-in mark, so a later stop can only hold a place a wall pushed
        // the camera to while standing.
        m_WasMoving = false;
        m_PulledIn = false;
        placement = movement.z == 1.0f ? row.Backwards : row.Moving;
    }
    else
    {
        m_WasMoving = m_Moving;
        m_Moving = false;
        placement = row.Standing;
    }
    const float h = m_HeroSize.y;
    m_TargetPosition = Add(m_TargetPosition, Behind(a_Euler.y, placement.Back * h, placement.Up * h));
    // Kept before any wall moved it; TooNear, FindRaisedView and the rescue search measure from
    // it.
    m_Wanted = m_TargetPosition;

    AvoidBlockedView();
    if (!m_ModeChanged)
        MoveTowardTarget(a_Step, false);

    float yaw = HeadingFromTo(m_TargetPosition, m_Hero->GetDopHeroPosition());
    m_TargetAngles.x = placement.Pitch * c_Pi / 180.0f;
    // While holding a view the camera keeps its place and turns toward the hero instead of along
    // his heading.
    if (m_HoldingView)
    {
        yaw = TurnTowards(c_YAxis, m_Angles.y, yaw, 4.0f, a_Step);
        // The camera's yaw is the heading less a quarter turn, the same offset every mode uses.
        m_TargetAngles.y = NormalizeAngle(yaw - c_HalfPi);
        a_Euler.y = yaw;
    }
    else
        m_TargetAngles.y = NormalizeAngle(a_Euler.y - c_HalfPi);
    if (!m_ModeChanged)
        m_TargetAngles.x = TurnTowards(c_XAxis, m_Angles.x, m_TargetAngles.x, speed, a_Step);
    else
        m_TargetAngles.x = NormalizeAngle(m_TargetAngles.x);
    a_Euler.x = m_TargetAngles.x;
    m_ModeChanged = false;
}

void CMkDop::PlaceKeepInView(Vec3d& a_Euler, int32_t a_Step)
{
    CKovoGO* tracked = GetTrackedObject();
    // A vanished or inactive target ends the tracking. The previous mode is placed from the next
    // frame, since StopTracking sets m_ModeChanged.
    if (tracked == nullptr || !tracked->IsActive())
    {
        StopTracking();
        return;
    }
    const bool keyHeld = m_Hero->IsDopKeyHeld();
    if (keyHeld)
    {
        m_Moving = true;
        m_WasMoving = false;
        m_PulledIn = false;
    }
    else
    {
        m_WasMoving = m_Moving;
        m_Moving = false;
    }
    a_Euler.y = m_Hero->GetDopHeroHeading();
    const float speed = keyHeld ? m_TurnSpeed * m_TurnRatio : m_TurnSpeed;
    if (!m_ModeChanged)
        a_Euler.y = TurnTowards(c_YAxis, m_Angles.y, a_Euler.y, speed, a_Step);

    const float h = m_HeroSize.y;
    // A fixed placement, 1.5 heights back and 1.2 up along the hero's heading, whatever the
    // preset.
    m_TargetPosition = Add(m_Base, Behind(a_Euler.y, 1.5f * h, 1.2f * h));
    m_Wanted = m_TargetPosition;
    AvoidBlockedView();
    if (!m_ModeChanged)
        MoveTowardTarget(a_Step, false);

    m_TargetAngles.y = NormalizeAngle(a_Euler.y - c_HalfPi);
    // The pitch follows the watched object while the yaw follows the hero.
    const float pitch = ElevationAngle(m_TargetPosition, tracked->GetPosition());
    if (!m_ModeChanged)
        m_TargetAngles.x = TurnTowards(c_XAxis, m_Angles.x, pitch, speed, a_Step);
    else
        m_TargetAngles.x = NormalizeAngle(pitch);
    a_Euler.x = m_TargetAngles.x;
    m_ModeChanged = false;
}

void CMkDop::PlaceFixed(int32_t a_Step)
{
    m_ModeElapsed += a_Step;
    // A duration of 0 never ends a fixed view; otherwise the follow mode is taken once the elapsed
    // steps pass it.
    if (m_ModeDuration != 0 && m_ModeElapsed > m_ModeDuration)
    {
        SetMode(MODE_FOLLOW);
        return;
    }
    if (m_Mode == MODE_FIXED_VIEW_TRACKING)
    {
        CKovoGO* tracked = GetTrackedObject();
        // With its object gone or inactive, the view looks at the hero instead.
        m_LookAt = tracked != nullptr && tracked->IsActive() ? tracked->GetPosition() : m_Hero->GetDopHeroPosition();
    }
    m_TargetPosition = m_FixedPosition;
    m_TargetAngles = Vec3d{NormalizeAngle(ElevationAngle(m_FixedPosition, m_LookAt)),
                           NormalizeAngle(HeadingFromTo(m_FixedPosition, m_LookAt) - c_HalfPi), 0.0f};
}

void CMkDop::PlacePath(Vec3d& a_Euler, int32_t a_Step)
{
    m_ModeElapsed += a_Step;
    // Unlike the fixed views, a duration of 0 ends the path at the first frame with a positive
    // step.
    if (m_ModeElapsed > m_ModeDuration || !m_PathSet)
    {
        SetMode(MODE_FOLLOW);
        m_PathSet = false;
        return;
    }
    // The path looks at the hero when the watched object is gone.
    CKovoGO* tracked = GetTrackedObject();
    const Vec3d watched = tracked != nullptr ? tracked->GetPosition() : m_Hero->GetDopHeroPosition();
    // The index is kept inside the stored count even if the count changed after the path began.
    const int32_t last = std::clamp(m_PathCount, 1, MAX_PATH_POINTS) - 1;
    m_PathIndex = std::clamp(m_PathIndex, 0, last);
    if (m_ModeChanged)
    {
        // The first frame cuts to the first point and looks at the watched position.
        m_ModeChanged = false;
        m_TargetPosition = m_Path[static_cast<size_t>(m_PathIndex)];
        m_TargetAngles.x = NormalizeAngle(ElevationAngle(m_TargetPosition, watched));
        const float heading = HeadingFromTo(m_TargetPosition, watched);
        a_Euler.y = heading;
        m_TargetAngles.y = NormalizeAngle(heading - c_HalfPi);
        return;
    }
    const Vec3d& point = m_Path[static_cast<size_t>(m_PathIndex)];
    // MoveTowardTarget stops short of a point within 5 units and leaves the target exactly on it,
    // so the next frame finds the camera there and moves on. At the last point it stays.
    if (Same(m_LastCameraPosition, point))
    {
        if (m_PathIndex == last)
            m_TargetPosition = m_LastCameraPosition;
        else
        {
            ++m_PathIndex;
            m_TargetPosition = m_Path[static_cast<size_t>(m_PathIndex)];
            // Intermediate points are flown to at a steady 150 units per second; the last one uses
            // the distance-based speed.
            MoveTowardTarget(a_Step, m_PathIndex != last);
        }
    }
    else
    {
        m_TargetPosition = point;
        MoveTowardTarget(a_Step, m_PathIndex != last);
    }
    const float heading = HeadingFromTo(m_TargetPosition, watched);
    a_Euler.y = heading;
    const float turned = TurnTowards(c_YAxis, m_Angles.y, heading, m_TurnSpeed, a_Step);
    m_TargetAngles.y = NormalizeAngle(turned - c_HalfPi);
    m_TargetAngles.x = NormalizeAngle(ElevationAngle(m_TargetPosition, watched));
}

void CMkDop::MoveTowardTarget(int32_t a_Step, bool a_FixedSpeed)
{
    const Vec3d carried = Carried();
    Vec3d d = Sub(m_TargetPosition, carried);
    const float distance = Length(d);
    // Within 5 units the target is left as given, so the camera lands on it in one step.
    if (distance < 5.0f)
        return;
    d = Vec3d{d.x / distance, d.y / distance, d.z / distance};
    // Units per second times the step in milliseconds: at 470 and a 16 ms step, 7.52 units.
    const float travel = ApproachSpeed(distance, a_FixedSpeed) * static_cast<float>(a_Step) * 0.001f;
    m_TargetPosition = Vec3d{carried.x + d.x * travel, carried.y + d.y * travel, carried.z + d.z * travel};
}

// ---------------------------------------------------------------- walls

bool CMkDop::Blocked(const Vec3d& a_From, const Vec3d& a_To, bool a_Actors, bool a_Box, Vec3d* a_Impact)
{
    CKovoCollision query(GetSubLevel());
    query.m_TestModels = true;
    query.m_TestActors = a_Actors;
    // Only the content flags set here are tested.
    query.m_Contents1 = true;
    query.m_Contents2 = true;
    query.m_Contents4 = false;
    query.m_Contents64 = false;
    if (a_Box)
    {
        // With a_Box the segment is swept with the large box, which makes the test reject places
        // close to walls.
        query.m_BoxMin = m_LargeBoxMin;
        query.m_BoxMax = m_LargeBoxMax;
    }
    // The view test looks out of the hero: its own body never hides it.
    if (CKovoGO* actor = m_Hero->GetDopActor())
        query.AddIgnoredActor(actor);
    if (!query.Check(a_From, a_To))
        return false;
    if (a_Impact != nullptr)
    {
        Vec3d along = Sub(a_To, a_From);
        const float length = Length(along);
        *a_Impact = query.m_ImpactPoint;
        if (length > 0.0f)
        {
            // The hit is moved back toward a_From by 0.01. Along +x, a hit at x = 40 becomes
            // 39.99, so the camera is not left on the surface. A zero-length segment keeps the hit
            // unchanged.
            a_Impact->x -= along.x / length * 0.01f;
            a_Impact->y -= along.y / length * 0.01f;
            a_Impact->z -= along.z / length * 0.01f;
        }
    }
    return true;
}

void CMkDop::PullInFrontOfWalls()
{
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    Vec3d impact;
    // A place inside solid is behind a wall whatever way led there: the
    // segment test sees no wall from a start inside one (the level camera
    // starts at the origin, which may lie in a wall).
    const bool pathBlocked = InSolid(m_TargetPosition) || InSolid(m_LastCameraPosition) ||
                             Blocked(m_LastCameraPosition, m_TargetPosition, false, true, nullptr);
    // The place is pulled in only when the way to it is blocked and a boxed test from the hero
    // also hits; the hit on that hero line becomes the place.
    if (pathBlocked && Blocked(hero, m_TargetPosition, false, true, &impact))
    {
        m_TargetPosition = impact;
        m_PulledIn = true;
    }
    if (m_HoldingView)
    {
        // A held view follows the pulled-in place, so AvoidBlockedView checks the place actually
        // used next frame.
        if (m_PulledIn)
            m_HeldPosition = m_TargetPosition;
        return;
    }
    // While standing, or when the hero did not move, a thin test from the hero also pulls the
    // place in front of any wall between them.
    if (!m_Moving || Same(hero, m_LastHeroPosition))
    {
        if (Blocked(hero, m_TargetPosition, false, false, &impact))
            m_TargetPosition = impact;
    }
}

void CMkDop::AvoidBlockedView()
{
    // Any movement drops a held view; the placement trails the hero again.
    if (m_Moving)
    {
        m_HoldingView = false;
        return;
    }
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    // Held and last places count only while they keep their distance.
    if (m_HoldingView)
    {
        // Actors count in these tests, so a view another actor hides is given up.
        if (!TooNear(m_HeldPosition) && !Blocked(m_HeldPosition, hero, true, false, nullptr))
        {
            m_TargetPosition = m_HeldPosition;
            return;
        }
        m_HoldingView = false;
    }
    if (!Blocked(hero, m_TargetPosition, true, false, nullptr))
        return;
    // Just after stopping, a place the walls had pulled the camera into is kept if it still shows
    // the hero and keeps its distance.
    if (m_WasMoving && m_PulledIn && !TooNear(m_LastCameraPosition) &&
        !Blocked(hero, m_LastCameraPosition, true, false, nullptr))
    {
        m_TargetPosition = m_HeldPosition = m_LastCameraPosition;
        m_HoldingView = true;
        return;
    }
    Vec3d view;
    // Coarse steps first: 10 degrees tries 9 pairs of points, 8 degrees 12 pairs, 6 degrees 15.
    for (const float step : {10.0f, 8.0f, 6.0f})
        if (FindFreeView(step, false, view))
        {
            m_HoldingView = true;
            m_TargetPosition = m_HeldPosition = view;
            return;
        }
}

void CMkDop::KeepHeroInView(Vec3d& a_Euler, int32_t a_Step, bool a_Jump)
{
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    if (ShowsHero(m_TargetPosition))
    {
        m_LastGoodPosition = m_TargetPosition;
        m_HasLastGood = true;
        // Where the walls put it the camera stays while the hero stands,
        // and there it goes on looking at him: the placement's pitch is
        // meant for the placement's own height, not for a view raised high
        // above him, from which it would let him sink out of the picture.
        m_InRescueView = m_InRescueView && Same(m_TargetPosition, m_RescueView);
        // Any move away from the rescue view ends it, and the placement's own pitch and yaw apply
        // again.
        if (m_InRescueView)
            LookAtHero(a_Euler, m_RescueRaised);
        return;
    }
    // Walls pressed the camera against the hero or hid him. At its distance
    // it rises behind him first, which keeps its heading and so the
    // player's directions; else it looks around him, on the side where it
    // is, so that it does not swing across him; its views are those the
    // wall test lets stand. Failing that it keeps the last place that
    // showed him. Each frame anew: once the placement shows him again, it
    // follows as before.
    const Vec3d placed = m_TargetPosition;
    // The search starts from the placement's own point: FindFreeView takes its height and its
    // distance from m_TargetPosition.
    m_TargetPosition = m_Wanted;
    Vec3d view;
    const bool raised = FindRaisedView(view);
    bool found = raised;
    for (const float step : {10.0f, 8.0f, 6.0f})
        if (!found)
            found = FindFreeView(step, true, view);
    if (!found)
    {
        // The last good place is used only within twice the wanted distance, outside solid, and
        // while it still shows the hero.
        const float farthest = 2.0f * Length(Sub(m_Wanted, hero));
        if (!m_HasLastGood || Length(Sub(m_LastGoodPosition, hero)) > farthest || InSolid(m_LastGoodPosition) ||
            !ShowsHero(m_LastGoodPosition))
        {
            m_TargetPosition = placed;
            m_InRescueView = false;
            return;
        }
        view = m_LastGoodPosition;
    }
    // It flies there when it can, else it cuts: through no wall, and by no
    // place that would not show the hero.
    m_TargetPosition = view;
    const Vec3d from = Carried();
    // A cut happens on a mode change, from inside solid, or when the box sweep finds a wall on the
    // way.
    if (!a_Jump && !InSolid(from) && !Blocked(from, view, false, true, nullptr))
    {
        MoveTowardTarget(a_Step, false);
        // A stop along the way that would hide the hero gives way to the view itself.
        if (!ShowsHero(m_TargetPosition))
            m_TargetPosition = view;
    }
    // Stored so that the next frame knows the camera is still in this view.
    m_RescueView = m_TargetPosition;
    m_RescueRaised = raised;
    m_InRescueView = true;
    LookAtHero(a_Euler, raised);
}

void CMkDop::LookAtHero(Vec3d& a_Euler, bool a_Raised)
{
    // Raised, it looks down along its heading, which keeps the player's
    // directions.
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    // Pitch is always aimed at the hero; yaw only when not raised, since a raised view keeps the
    // heading it had.
    m_TargetAngles.x = NormalizeAngle(ElevationAngle(m_TargetPosition, hero));
    a_Euler.x = m_TargetAngles.x;
    if (a_Raised)
        return;
    const float yaw = HeadingFromTo(m_TargetPosition, hero);
    m_TargetAngles.y = NormalizeAngle(yaw - c_HalfPi);
    a_Euler.y = yaw;
}

bool CMkDop::FindRaisedView(Vec3d& a_View)
{
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    const Vec3d apart = Sub(m_Wanted, hero);
    const float r = Length(apart);
    const float along = std::sqrt(apart.x * apart.x + apart.z * apart.z);
    // Straight above or on the hero there is no direction to rise along.
    if (r <= 0.0f || along <= 0.0f)
        return false;
    // In steps of 5 degrees above the placement's own elevation, up to 85.
    const float step = 5.0f * c_Pi / 180.0f;
    for (float e = std::atan2(apart.y, along) + step; e <= 85.0f * c_Pi / 180.0f; e += step)
    {
        // The point keeps the horizontal direction and the full distance r. With 300 across and
        // 100 up, r is about 316.2; the first try at about 23.4 degrees puts it about 290.1 across
        // and 125.7 up.
        const float out = r * std::cos(e) / along;
        const Vec3d point{hero.x + apart.x * out, hero.y + r * std::sin(e), hero.z + apart.z * out};
        if (!InSolid(point) && !Blocked(hero, point, true, true, nullptr))
        {
            a_View = point;
            return true;
        }
    }
    return false;
}

bool CMkDop::ShowsHero(const Vec3d& a_Point)
{
    if (TooNear(a_Point))
        return false;
    // Only the level's walls count: a door or a lift passes.
    CKovoCollision query(GetSubLevel());
    // The filter excludes every model, so only the level's own geometry can hide him.
    query.m_ModelFilter = [](CKovoModel*, CKovoCollision&) { return false; };
    return !query.Check(a_Point, m_Hero->GetDopHeroPosition());
}

Vec3d CMkDop::Carried()
{
    // The last camera place, moved by the hero's motion since then: a camera at (0,100,-200) with
    // the hero moved by (10,0,0) gives (10,100,-200).
    return Add(m_LastCameraPosition, Sub(m_Hero->GetDopHeroPosition(), m_LastHeroPosition));
}

bool CMkDop::TooNear(const Vec3d& a_Point)
{
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    // A placement nearer than that by itself (given offsets) is as wanted.
    const float nearest = std::min(c_NearestView * m_HeroSize.y, Length(Sub(m_Wanted, hero)));
    return Length(Sub(a_Point, hero)) < nearest;
}

bool CMkDop::InSolid(const Vec3d& a_Point)
{
    return CKovoCollision(GetSubLevel()).IsInSolid(a_Point);
}

bool CMkDop::FindFreeView(float a_StepDegrees, bool a_Rescue, Vec3d& a_View)
{
    const Vec3d hero = m_Hero->GetDopHeroPosition();
    // The sweep is centred directly behind the hero's heading.
    const float centre = m_Hero->GetDopHeroHeading() + c_Pi;
    const Vec3d apart = Sub(hero, m_TargetPosition);
    const float r = Length(apart);
    const float step = a_StepDegrees * c_Pi / 180.0f;
    const Vec3d near = Carried();
    const auto at = [&](float a_Angle) {
        // Points lie on a level circle at the target's height, with its distance from the hero as
        // radius.
        return Vec3d{hero.x + std::cos(a_Angle) * r, m_TargetPosition.y, hero.z - std::sin(a_Angle) * r};
    };
    for (int32_t i = 1; i <= 100; ++i)
    {
        const float o = static_cast<float>(i) * step;
        Vec3d points[2] = {at(NormalizeAngle(centre + o)), at(NormalizeAngle(centre - o))};
        // A rescue tries the side nearer the camera first, and sweeps the
        // wall test's box, so that the wall test lets the view stand.
        if (a_Rescue && Length(Sub(points[1], near)) < Length(Sub(points[0], near)))
            std::swap(points[0], points[1]);
        for (const Vec3d& point : points)
            if (!Blocked(hero, point, true, a_Rescue, nullptr))
            {
                a_View = point;
                return true;
            }
        // Once the offset reaches a quarter turn the sweep stops; with 8-degree steps the last
        // pair tried lies at 96 degrees.
        if (o >= c_HalfPi - 1.0e-4f)
            break;
    }
    return false;
}
