// The hero.
#include "MKPlayer.h"

#include "CharAnimActor.h"
#include "IMkHeroGame.h"
#include "MkPlayerInput.h"

#include "MkDop.h"
#include "MkHUD.h"
#include "MkInput.h"
#include "MkPlayerProperties.h"
#include "MkRangedSettings.h"
#include "MkResourceFolders.h"

#include "MkTargetEffect.h"

#include "Kovo3DSpriteX.h"
#include "KovoApplicationLink.h"
#include "KovoBitmapWithAlpha.h"
#include "KovoLight.h"
#include "KovoLifeTime.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

#include "Engine/Xform.h"

#include <cmath>

namespace
{
// Used for the model's turns in PlaceActor.
constexpr float c_Pi = 3.14159265358979f;

// The same pictures as g_MkCoronaYellow and g_MkCoronaAlpha.
const CKovoBitmapWithAlpha g_GlowBitmap("Corona_yel2.bmp", "Corona_a.bmp");

bool IsLowEndPC()
{
    return CKovoApplicationLink::Get().IsLowEndPC();
}

// The game's input; null without the game.
CMkInput* FindGameInput()
{
    IMkHeroGame* game = IMkHeroGame::Instance();
    return game != nullptr ? game->GetGameInput() : nullptr;
}

// A light that follows nothing, casts no shadow and lives until destroyed.
CKovoLight* MakeLight(const std::string& a_Name, float a_Radius, const geRGBA& a_Color)
{
    auto* light = new CKovoLight(CKovoGO::MakeUniqueName(a_Name));
    light->SetLifeTime(KOVOTIME_NONE);
    light->SetActiveTime(KOVOTIME_NONE);
    light->SetRadius(a_Radius);
    light->SetColor(a_Color);
    light->SetModel(nullptr);
    light->SetRotateWithModel(false);
    light->SetCastShadow(false);
    light->SetActive(true);
    return light;
}
} // namespace

// The wrapper keeps a reference to the function-static voices folder.
CMKPlayer::CMKPlayer() : m_SoundWrapper(GetVoicesFolder()), m_CutScene(this)
{
    // Without an installed game, the four tuning fields keep their member defaults.
    if (const IMkHeroGame* game = IMkHeroGame::Instance())
    {
        m_DetectionRange = game->GetDetectionRange();
        m_SJumpMinTapTime = game->GetSJumpMinTapTime();
        m_SJumpMaxTapTime = game->GetSJumpMaxTapTime();
        m_SJumpHeightFactor = game->GetSJumpHeightFactor();
    }
    m_InputEnabled = true;
    // Read with the range 0..1 from section Player: "2" is reported and gives 1, and "x" is
    // reported and gives 0.
    m_ControlMode = ReadMkIntSetting("ControlMode", "Player", 0, 0, 1, GetGameIniFileName());
    const bool lowEnd = IsLowEndPC();
    // A low-end PC gets neither the weapon's light nor the hero's light. The glow sprite is always
    // made.
    CreateWeaponGlow(lowEnd);
    // Inactive: the hero calls its frame and draws it.
    AddChild(new CMkTargetEffect(CKovoGO::MakeUniqueName("targetcursor")), &m_TargetCursor);
    if (!lowEnd)
        CreateHeroLight();
}

CMKPlayer::~CMKPlayer()
{
    // Children in a sub-level go with its next update; the others were
    // never handed to one and go now.
    m_ShotSound.Release();
    // Walks the members' addresses so the camera and the body can be told apart. Those two are
    // left to the sub-level they are in. The other children in a sub-level are destroyed, and any
    // child outside every sub-level is deleted here.
    for (CKovoGO** child : {&m_GlowSprite, &m_WeaponGlowLight, &m_TargetCursor, &m_HeroLight, &m_FollowCamera, &m_Actor})
    {
        CKovoGO* object = *child;
        if (object == nullptr)
            continue;
        if (object->TestSubLevel())
        {
            if (child != &m_FollowCamera && child != &m_Actor)
                object->Destroy();
        }
        else
            delete object;
    }
}

void CMKPlayer::CreateWeaponGlow(bool a_LowEnd)
{
    if (!a_LowEnd)
        AddChild(MakeLight("weapon glow", 1.0f, geRGBA{255.0f, 0.0f, 0.0f, 255.0f}), &m_WeaponGlowLight);
    // The sprite starts inactive, hidden and at scale 0.01.
    auto* sprite = new CKovo3DSpriteX(CKovoGO::MakeUniqueName("glowsprite"), &g_GlowBitmap.m_Bitmap);
    sprite->SetLifeTime(KOVOTIME_NONE);
    sprite->SetActive(false);
    sprite->SetVisible(false);
    sprite->m_Scale = 0.01f;
    AddChild(sprite, &m_GlowSprite);
}

void CMKPlayer::CreateHeroLight()
{
    AddChild(MakeLight("mk glow", 120.0f, geRGBA{200.0f, 200.0f, 200.0f, 255.0f}), &m_HeroLight);
}

// ---------------------------------------------------------------- companions

std::unique_ptr<CKovoPlayerInput> CMKPlayer::CreatePlayerInput()
{
    return std::make_unique<CMkPlayerInput>();
}

std::unique_ptr<CKovoPlayerGameProperties> CMKPlayer::CreatePlayerProperties()
{
    return std::make_unique<CMkPlayerProperties>(this);
}

std::unique_ptr<IKovoHUD> CMKPlayer::CreateHUD(CKovoPlayer*)
{
    // The properties must exist before the HUD, which is built over them.
    NALO_ASSERT_TEXT(GetGameProperties() != nullptr, "m_GameProperties != 0", std::string());
    auto* properties = dynamic_cast<CMkPlayerProperties*>(GetGameProperties());
    NALO_ASSERT_TEXT(properties != nullptr, "properties != 0", std::string());
    return std::make_unique<CMkHUD>(properties);
}

CMkHUD* CMKPlayer::GetGameHUD() const
{
    return m_GameHUD;
}

bool CMKPlayer::CreateActor()
{
    // The follow camera is made before the body.
    AddChild(new CMkDop(this), &m_FollowCamera);
    auto* body = new CCharAnimActor(ACTOR_NAME, ACTOR_FILE);
    // The body stands inside the hero's own box: it must not stop it.
    body->m_BlocksPlayer = false;
    // Called after m_BlocksPlayer changes and before the body is handed to AddChild.
    body->UpdateActorUserFlags();
    AddChild(body, &m_Actor);
    return true;
}

CMkPlayerProperties& CMKPlayer::GetMkProperties() const
{
    auto* properties = dynamic_cast<CMkPlayerProperties*>(GetGameProperties());
    NALO_ASSERT_TEXT(properties != nullptr, "props != 0", std::string());
    return *properties;
}

CMkPlayerInput& CMKPlayer::GetMkInput() const
{
    auto* input = dynamic_cast<CMkPlayerInput*>(GetPlayerInput());
    NALO_ASSERT_TEXT(input != nullptr, "curFrameInput != 0", std::string());
    return *input;
}

CCharAnimActor* CMKPlayer::GetCharActor() const
{
    return static_cast<CCharAnimActor*>(m_Actor);
}

CMkDop* CMKPlayer::GetFollowCamera() const
{
    return static_cast<CMkDop*>(m_FollowCamera);
}

CKovo3DSpriteX* CMKPlayer::GetGlowSprite() const
{
    return static_cast<CKovo3DSpriteX*>(m_GlowSprite);
}

CKovoLight* CMKPlayer::GetWeaponGlowLight() const
{
    return static_cast<CKovoLight*>(m_WeaponGlowLight);
}

CKovoLight* CMKPlayer::GetHeroLight() const
{
    return static_cast<CKovoLight*>(m_HeroLight);
}

// ---------------------------------------------------------------- script helpers

CKovoGO& CMKPlayer::GetActor()
{
    NALO_ASSERT_TEXT(m_Actor != nullptr, "m_Actor != 0", std::string());
    return *m_Actor;
}

bool CMKPlayer::HasAllPotions(int a_Skill)
{
    // Skill 0..4 maps to the bit 1 << skill: skill 3 asks for bit 8. Any other number answers
    // false without asking the properties.
    if (a_Skill < 0 || a_Skill > 4)
        return false;
    return GetMkProperties().HasPotionsFor(1 << a_Skill);
}

bool CMKPlayer::EnableSkillBit(int a_Skill)
{
    if (a_Skill < 0 || a_Skill > 4)
        return false;
    // Skill 2 adds bit 4. An index out of range changes nothing and answers false.
    GetMkProperties().AddSkills(1 << a_Skill);
    return true;
}

void CMKPlayer::SetHintMotion(int a_Number)
{
    // A number outside 0..15 is ignored and the current hint motion stays.
    if (a_Number >= 0 && a_Number <= 15)
        m_HintMotion = a_Number;
}

// ---------------------------------------------------------------- cut scene

CMkHUD* CMKPlayer::GetCutSceneHUD()
{
    return dynamic_cast<CMkHUD*>(GetHUD());
}

// ---------------------------------------------------------------- camera's view

void CMKPlayer::GetDopHeroBox(Vec3d& a_Min, Vec3d& a_Max)
{
    const ExtentBox box = GetBoundingBox().GetBox();
    a_Min = box.Min;
    a_Max = box.Max;
}

Vec3d CMKPlayer::GetDopActorPosition()
{
    // Without a body, the hero's own position stands in.
    return m_Actor != nullptr ? m_Actor->GetPosition() : GetPosition();
}

bool CMKPlayer::IsDopKeyHeld()
{
    return GetMkInput().IsMoving();
}

Vec3d CMKPlayer::GetDopMovement()
{
    return GetMkInput().GetMovement();
}

// ---------------------------------------------------------------- sub-level and frame

void CMKPlayer::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The framework and the cut scene see every change. Everything below runs only when a
    // sub-level is entered.
    CKovoPlayer::DoOnSubLevelChange(a_Old, a_New);
    m_CutScene.OnSubLevelChange(a_Old, a_New);
    if (a_New.IsNull())
        return;
    CMkPlayerProperties& properties = GetMkProperties();
    // Adding the eye height to a zero vector gives the eye offset alone. The respawn point is the
    // position minus it: y 100 with an eye offset of 60 gives 40.
    const Vec3d eye = AddEyeHeight(Vec3d{0.0f, 0.0f, 0.0f});
    const Vec3d position = GetPosition();
    properties.SetRespawnPoint(Vec3d{position.x - eye.x, position.y - eye.y, position.z - eye.z},
                               AngleToClockHour(GetHeading()));
    // The potion limit is set to 100 on each sub-level entry.
    properties.SetMaxPotions(100);

    if (m_FollowCamera != nullptr)
    {
        NaloTrace("Adding GO to a_NewSubLevel");
        // Checked first, so a camera already in a sub-level is not added again.
        if (!m_FollowCamera->TestSubLevel())
            a_New->AddGameObject(m_FollowCamera);
        GetFollowCamera()->Reset();
    }
    if (m_Actor != nullptr)
    {
        NaloTrace("Adding Actor GO to a_NewSubLevel");
        // Each entry restarts the looping idle motion.
        GetCharActor()->PlayMotion("idle", true, 1.0f);
        if (!m_Actor->TestSubLevel())
            a_New->AddGameObject(m_Actor);
    }
    for (CKovoGO* child : {m_GlowSprite, m_WeaponGlowLight, m_TargetCursor, m_HeroLight})
        if (child != nullptr && !child->TestSubLevel())
            a_New->AddGameObject(child);
    // The HUD is cached at the first entry. Before that, GetGameHUD answers null.
    if (m_GameHUD == nullptr)
    {
        NALO_ASSERT_TEXT(GetHUD() != nullptr, "m_HUD != 0", std::string());
        m_GameHUD = dynamic_cast<CMkHUD*>(GetHUD());
        NALO_ASSERT_TEXT(m_GameHUD != nullptr, "m_HUD != NULL", "MkPlayer HUD not created");
    }
}

void CMKPlayer::ApplyWeaponChoice(CMkInput& a_Input)
{
    const int choice = a_Input.GetWeaponChoice();
    // A negative choice leaves the camera's preset as it is.
    if (choice >= 0 && m_FollowCamera != nullptr)
        GetFollowCamera()->SetViewPreset(choice);
}

void CMKPlayer::PlaceActor()
{
    CCharAnimActor* actor = GetCharActor();
    const ExtentBox box = GetBoundingBox().GetBox();
    Vec3d feet = GetPosition();
    // Adds the box's lowest y: a position y of 100 with Min.y -60 puts the feet at 40.
    feet.y += box.Min.y;
    CNaloRCPointer<CKovoCamera> camera = GetCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    Xform view = camera->GetTransform();
    Vec3d forward;
    Xform_GetForward(&view, &forward);
    // The camera's forward is flattened and normalised so the body stays upright when the camera
    // pitches. (0, -0.6, 0.8) becomes (0, 0, 1). A camera looking straight up or down gives length
    // 0 and falls back to +x.
    forward.y = 0.0f;
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    forward = length > 0.0f ? Vec3d{forward.x / length, 0.0f, forward.z / length} : Vec3d{1.0f, 0.0f, 0.0f};
    const Vec3d up{0.0f, 1.0f, 0.0f};
    // left = up x forward
    const Vec3d left{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                     up.x * forward.y - up.y * forward.x};
    Xform facing;
    Xform_SetIdentity(&facing);
    Xform_SetFromLeftUpForward(&facing, &left, &up, &forward);
    // The model stands on its own axes: turned into the world's first.
    Xform model;
    Xform_SetIdentity(&model);
    Xform_RotateX(&model, -c_Pi * 0.5f);
    Xform_RotateZ(&model, c_Pi);
    Xform transform;
    Xform_Multiply(&facing, &model, &transform);
    // The feet replace the product's translation.
    transform.Translation = feet;
    actor->PlaceAt(transform);
}

void CMKPlayer::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    NALO_TRACE_SCOPE();
    // On the first frame, the current health becomes the previous one.
    if (!m_PreviousHealthSet)
    {
        m_PreviousHealthSet = true;
        m_PreviousHealth = GetMkProperties().GetHealth();
    }
    m_HurtPause.Update(a_Now);
    // Both results are discarded. The two getters assert that the properties and the input are the
    // game's own types.
    GetMkProperties();
    GetMkInput();

    // The camera's modes 7, 8, 10 and 11 hold the controls; leaving them
    // gives back only that hold, so a cut scene's or respawn's stays.
    CMkDop* camera = GetFollowCamera();
    // Without a camera, the mode counts as follow, so the camera holds no input.
    const int32_t mode = camera != nullptr ? camera->GetMode() : CMkDop::MODE_FOLLOW;
    m_CameraHoldsInput = mode == CMkDop::MODE_FIXED_VIEW || mode == CMkDop::MODE_FIXED_VIEW_TRACKING ||
                         mode == CMkDop::MODE_PATH || mode == CMkDop::MODE_NONE;

    // A failure in the framework's frame is logged twice with the hero's name, then rethrown
    // unchanged.
    try
    {
        CKovoPlayer::DoOnFrameCall(a_Now, a_Step);
    }
    catch (...)
    {
        NaloError(__FILE__, __LINE__, "caught exception during CMKPlayer::DoOnFrameCall()");
        NaloError(__FILE__, __LINE__,
                  NaloFormat("Caught exception during CKovoPlayer::DoOnFrameCall(), (name %s)", GetNaloName().c_str()));
        throw;
    }
    // Runs after the framework's frame has moved the hero.
    UpdateHeightAboveFloor();
    NALO_ASSERT_TEXT(GetCamera().IsNotNull(), "m_Pointer", std::string());

    // A weapon choice applies only while the game's input is available.
    if (CMkInput* input = FindGameInput())
        ApplyWeaponChoice(*input);

    m_CutScene.OnFrameCall(a_Now, a_Step);

    if (m_Actor != nullptr)
    {
        try
        {
            // Motion, then placement, then the body's frame, so the body's frame sees this frame's
            // motion and transform.
            UpdateAnimation(a_Now);
            PlaceActor();
            m_Actor->OnFrameCall(a_Now, a_Step);
        }
        catch (...)
        {
            NaloError(__FILE__, __LINE__, "caught exception during CMKPlayer::DoOnFrameCall()");
            NaloError(__FILE__, __LINE__,
                      NaloFormat("Caught exception during if (m_Actor), (name %s)", GetNaloName().c_str()));
            throw;
        }
    }

    UpdateTargetCursor(a_Now, a_Step);

    if (m_HeroLight != nullptr && m_Actor != nullptr)
    {
        Vec3d centre = GetCharActor()->GetBoundingBoxCenter();
        // The light sits 20 units above the body's centre.
        centre.y += 20.0f;
        GetHeroLight()->SetPosition(centre);
    }

    // The camera's frame runs last, after the body has been placed this frame.
    if (camera != nullptr)
        camera->OnFrameCall(a_Now, a_Step);
}
