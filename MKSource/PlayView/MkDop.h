// The hero's follow camera: once per frame it works out where the level
// camera stands and where it looks. By default it trails the hero at a
// height and distance chosen by what the hero does, turns smoothly after its
// heading, approaches its new place at a speed that grows with the distance
// and keeps walls from hiding the hero or pressing it against him (it then
// rises behind him, looks from beside him or keeps its last good place, and
// looks at him from there for as long as it stays).
// Camera triggers and the hero's targeting switch it to given offsets,
// fixed views, a view that keeps a target in sight or a path of up to ten
// points.
//
// It is made inactive: the hero calls its frame, after its own.
#pragma once

#include "KovoGameObject.h"
#include "KovoObjectReference.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <array>
#include <cstdint>

class IMkDopHero;

class CMkDop : public CKovoGO
{
public:
    enum Mode : int32_t
    {
        MODE_FOLLOW = 5,
        MODE_FOLLOW_OFFSETS = 6,
        MODE_FIXED_VIEW = 7,
        MODE_FIXED_VIEW_TRACKING = 8,
        MODE_KEEP_IN_VIEW = 9,
        MODE_PATH = 10,
        MODE_NONE = 11
    };
    static constexpr int32_t MAX_PATH_POINTS = 10;

    // Reads section MkCamera of the game settings file; asserts "m_Game"
    // when the application has no game.
    explicit CMkDop(IMkDopHero* a_Hero);
    ~CMkDop() override;

    // Puts the level camera at the origin, makes it the engine's current
    // camera and starts again from the hero's position with preset 0.
    void Reset();

    // Rows 0 to 2; other values are ignored.
    void SetViewPreset(int32_t a_Row);
    int32_t GetViewPreset() const { return m_ViewPreset; }
    int32_t GetMode() const { return m_Mode; }
    int32_t GetPreviousMode() const { return m_PreviousMode; }

    // Each setter answers 0 when it took the mode, else the current mode.
    // Modes outside 5..11 and the current mode are refused by SetMode; the
    // other setters also take their own mode again with new values.
    int32_t SetMode(int32_t a_Mode);
    int32_t SetModeParams(int32_t a_Mode, float a_Up, float a_Back, float a_Pitch);
    // Durations in milliseconds; 0 never runs out. The flag is not used.
    int32_t SetFixedView(int32_t a_Mode, const Vec3d& a_Position, const Vec3d& a_LookAt, float a_Duration,
                         int32_t a_Flag);
    int32_t SetFixedViewTracking(int32_t a_Mode, const Vec3d& a_Position, CKovoGO* a_Object, float a_Duration,
                                 int32_t a_Flag);
    int32_t TrackObject(int32_t a_Mode, CKovoGO* a_Object, int32_t a_Flag);
    // Back to the mode before the tracking when tracking; answers the
    // previous mode.
    int32_t StopTracking();
    int32_t SetModeWithObject(int32_t a_Mode, CKovoGO* a_Object, float a_Duration, int32_t a_Flag);
    // Taken in path mode right after it was set; a count outside 1..10
    // stores nothing at all.
    void SetPath(int32_t a_Count, const Vec3d* a_Positions);

    // The object the camera watches; null when none or when it is gone.
    CKovoGO* GetTrackedObject() const;

    // Where the camera stands and looks this frame.
    const Vec3d& GetTargetPosition() const { return m_TargetPosition; }
    const Vec3d& GetTargetAngles() const { return m_TargetAngles; }
    bool IsHoldingView() const { return m_HoldingView; }
    bool IsPulledIn() const { return m_PulledIn; }
    int32_t GetPathIndex() const { return m_PathIndex; }

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

    // Turns a_Target the fraction speed x seconds (at most all) of the way
    // from a_Current along the shorter arc about the axis.
    static float TurnTowards(const Vec3d& a_Axis, float a_Current, float a_Target, float a_Speed, int32_t a_Step);
    // Units per second at that distance from the target: 150 within 50
    // units or when fixed, else from the table, limited to 150..470.
    static float ApproachSpeed(float a_Distance, bool a_FixedSpeed);
    // The table itself, entries 0 to 99.
    static float SpeedTableEntry(int32_t a_Index);
    static float ElevationAngle(const Vec3d& a_From, const Vec3d& a_To);

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    // The two boxes, while RenderBoundingBoxes of section Application is on.
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    bool Accepts(int32_t a_Mode) const { return a_Mode != m_Mode && a_Mode >= 5 && a_Mode <= 11; }
    void TakeMode(int32_t a_Mode);
    void UpdateBase();
    void PlaceFollow(Vec3d& a_Euler, int32_t a_Step);
    void PlaceKeepInView(Vec3d& a_Euler, int32_t a_Step);
    void PlaceFixed(int32_t a_Step);
    void PlacePath(Vec3d& a_Euler, int32_t a_Step);
    void MoveTowardTarget(int32_t a_Step, bool a_FixedSpeed);
    void PullInFrontOfWalls();
    void AvoidBlockedView();
    // The first point around the hero at the target's distance that sees
    // him, into a_View. A rescue search tries the side nearer the camera
    // first and sweeps the wall test's box.
    bool FindFreeView(float a_StepDegrees, bool a_Rescue, Vec3d& a_View);
    // After the wall test: a place the walls pressed against the hero or
    // hid him behind gives way to a view around him, or to the last place
    // that showed him; with a_Jump the camera goes there at once.
    void KeepHeroInView(Vec3d& a_Euler, int32_t a_Step, bool a_Jump);
    // Turns the camera to the hero: pitch, and unless a_Raised yaw too.
    void LookAtHero(Vec3d& a_Euler, bool a_Raised);
    // A point above the placement's own, behind the hero at its distance,
    // that the wall test lets stand.
    bool FindRaisedView(Vec3d& a_View);
    // Far enough from the hero and no wall between.
    bool ShowsHero(const Vec3d& a_Point);
    // Where the camera stood, carried along with the hero since.
    Vec3d Carried();
    // Nearer the hero than walls may press the camera.
    bool TooNear(const Vec3d& a_Point);
    bool InSolid(const Vec3d& a_Point);
    // A segment test against the world (and its models); with a_Actors the
    // actors count too, with a_Box the large box is swept. a_Impact gets the
    // hit moved back 0.01 along the segment.
    bool Blocked(const Vec3d& a_From, const Vec3d& a_To, bool a_Actors, bool a_Box, Vec3d* a_Impact);
    void SetTracked(CKovoGO* a_Object);
    void HandToCamera();

    float m_TurnSpeed;
    float m_TurnRatio;
    Vec3d m_SmallBoxMin{-0.88f, -0.88f, -0.88f};
    Vec3d m_SmallBoxMax{0.88f, 0.88f, 0.88f};
    Vec3d m_LargeBoxMin{-8.0f, -8.0f, -8.0f};
    Vec3d m_LargeBoxMax{8.0f, 8.0f, 8.0f};
    IMkDopHero* m_Hero;
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    Vec3d m_Angles{0.0f, 0.0f, 0.0f};
    Vec3d m_TargetPosition{0.0f, 0.0f, 0.0f};
    Vec3d m_TargetAngles{0.0f, 0.0f, 0.0f};
    Vec3d m_Base{0.0f, 0.0f, 0.0f};
    Vec3d m_HeroSize{0.0f, 0.0f, 0.0f};
    Vec3d m_LastCameraPosition{0.0f, 0.0f, 0.0f};
    Vec3d m_LastHeroPosition{0.0f, 0.0f, 0.0f};
    Vec3d m_LastActorPosition{0.0f, 0.0f, 0.0f};
    bool m_Moving = false;
    bool m_WasMoving = false;
    bool m_PulledIn = false;
    bool m_HoldingView = false;
    Vec3d m_HeldPosition{0.0f, 0.0f, 0.0f};
    // The placement's own point this frame, before walls moved it.
    Vec3d m_Wanted{0.0f, 0.0f, 0.0f};
    // The last place that showed the hero.
    Vec3d m_LastGoodPosition{0.0f, 0.0f, 0.0f};
    bool m_HasLastGood = false;
    // The place the last rescue put the camera, while it stands there.
    Vec3d m_RescueView{0.0f, 0.0f, 0.0f};
    bool m_RescueRaised = false;
    bool m_InRescueView = false;
    int32_t m_Mode = MODE_FOLLOW;
    int32_t m_PreviousMode = MODE_FOLLOW;
    bool m_ModeChanged = true;
    std::array<float, 3> m_ModeParams{0.0f, 0.0f, 0.0f};
    Vec3d m_FixedPosition{0.0f, 0.0f, 0.0f};
    Vec3d m_LookAt{0.0f, 0.0f, 0.0f};
    // A weak reference: the watched object may die while it is watched.
    CNaloRCPointer<CKovoObjectReference> m_TrackedObject;
    std::array<Vec3d, MAX_PATH_POINTS> m_Path{};
    int32_t m_PathCount = 0;
    bool m_PathSet = false;
    int32_t m_PathIndex = 0;
    int32_t m_ModeElapsed = 0;
    int32_t m_ModeDuration = 0;
    int32_t m_ViewPreset = 0;
};
