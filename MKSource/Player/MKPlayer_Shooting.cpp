// The hero's shooting: the target in front of it under the cursor, the shot
// type from its skills, the super shot's charge while Fire is held, the glow
// at the right hand, and the launch of the projectile from the hand at the
// locked target or along the heading.
#include "MKPlayer.h"

#include "CharAnimActor.h"
#include "MkDop.h"
#include "MkHUD.h"
#include "MkPlayerInput.h"
#include "MkPlayerProperties.h"
#include "MkWeaponProjectile.h"

#include "IMkHudTarget.h"
#include "MkEffectObject.h"
#include "MkTargetEffect.h"

#include "IMkTargetList.h"
#include "Kovo3DSpriteX.h"
#include "KovoActorDef.h"
#include "KovoApplicationLink.h"
#include "KovoLight.h"
#include "KovoPlayerGameLink.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Engine/Xform.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float c_Pi = 3.14159265358979f;
// The launch leaves the hand at this part of "shoot1"; a held super shot
// waits at the earlier one.
constexpr float c_LaunchPart = 0.46f;
constexpr float c_HoldPart = 0.26f;
constexpr float c_ShotPace = 1.9f;
constexpr int32_t c_FullChargeMs = 1500;
constexpr int32_t c_ShotWindowMs = 3700;

struct ShotLook
{
    int Type;
    geRGBA Colour;
    const char* Bitmap;
};

const ShotLook& LookOf(int a_Type)
{
    static const ShotLook s_Looks[] = {
        {CMKPlayer::SHOT_SUPER, {60.0f, 241.0f, 252.0f, 255.0f}, "Corona_blue2.bmp"},
        {CMKPlayer::SHOT_POWER, {255.0f, 0.0f, 0.0f, 255.0f}, "Corona_red.bmp"},
        {CMKPlayer::SHOT_PLAIN, {244.0f, 203.0f, 5.0f, 255.0f}, "Corona_yel2.bmp"}};
    for (const ShotLook& look : s_Looks)
        if (look.Type == a_Type)
            return look;
    return s_Looks[2];
}

// Defined with the hero, so that they are registered from the start.
const CKovoSoundFileName g_ShotSound("mkshoot1.WAV");
const CKovoSoundFileName g_PowerShotSound("mkshoot2.WAV");
const CKovoSoundFileName g_SuperShotSound("mkshoot3.WAV");

const CKovoSoundFileName& SoundOf(int a_Type)
{
    return a_Type == CMKPlayer::SHOT_SUPER ? g_SuperShotSound
         : a_Type == CMKPlayer::SHOT_POWER ? g_PowerShotSound
                                           : g_ShotSound;
}

bool IsLowEndPC()
{
    return CKovoApplicationLink::Get().IsLowEndPC();
}

CKovoGO* Held(const CNaloRCPointer<CKovoObjectReference>& a_Reference)
{
    if (a_Reference.IsNull())
        return nullptr;
    auto* object = dynamic_cast<CKovoGO*>(a_Reference->GetObject());
    return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

CNaloRCPointer<CKovoObjectReference> Hold(CKovoGO* a_Object)
{
    return a_Object != nullptr ? a_Object->GetReference() : CNaloRCPointer<CKovoObjectReference>();
}

// The enemy a target body belongs to: every enemy owns its body as a child
// game object, so the body's parent, when that is one the display can show.
CKovoGO* EnemyOf(CKovoGO* a_Body)
{
    CKovoGO* owner = a_Body != nullptr && a_Body->HasParent() ? a_Body->GetParent() : nullptr;
    return dynamic_cast<IMkHudTarget*>(owner) != nullptr ? owner : nullptr;
}

Vec3d AimPointOf(CKovoGO* a_Target)
{
    if (auto* actor = dynamic_cast<CKovoActor*>(a_Target))
        return actor->GetBoundingBoxCenter();
    return a_Target->GetPosition();
}
} // namespace

// ---------------------------------------------------------------- target

CKovoGO* CMKPlayer::GetTargetActor() const
{
    return Held(m_TargetActor);
}

CKovoGO* CMKPlayer::GetTargetObject() const
{
    return Held(m_TargetObject);
}

CMkTargetEffect* CMKPlayer::GetTargetCursor() const
{
    return static_cast<CMkTargetEffect*>(m_TargetCursor);
}

void CMKPlayer::LetTargetGo()
{
    if (CMkHUD* hud = GetGameHUD())
        hud->SetTargetEnemy(nullptr);
    StopTrackingTarget();
    m_TargetLocked = false;
}

void CMKPlayer::StopTrackingTarget()
{
    // Only the tracking the shots started: a camera trigger's view that
    // follows an object of its own keeps it.
    if (!m_CameraTracking)
        return;
    if (CMkDop* camera = GetFollowCamera())
        camera->StopTracking();
    m_CameraTracking = false;
}

bool CMKPlayer::ChooseTarget()
{
    CKovoGO* previous = GetTargetActor();
    CKovoGO* actor = nullptr;
    CKovoGO* button = nullptr;
    int kind = IMkTargetList::TARGET_NONE;
    // Until the game's target list is installed there is nothing to aim at;
    // nor is there for a hero whose body is gone (the rest of its frame
    // goes on without the body too).
    if (IMkTargetList* list = IMkTargetList::Instance(); list != nullptr && m_Actor != nullptr)
        kind = list->FindTarget(*m_Actor, GetHeading(), c_Pi, m_DetectionRange, actor, button);
    m_HasTarget = kind != IMkTargetList::TARGET_NONE && (actor != nullptr || button != nullptr);
    m_TargetActor = Hold(actor);
    m_TargetObject = Hold(button);
    if (previous != nullptr && previous != actor)
        m_TargetLocked = false;

    CMkTargetEffect* cursor = GetTargetCursor();
    if (m_HasTarget)
    {
        if (cursor == nullptr)
            return false;
        return button != nullptr ? cursor->SetTarget(button, false) : cursor->SetTarget(actor, true);
    }
    m_TargetActor.Release();
    m_TargetObject.Release();
    if (cursor != nullptr)
        cursor->ClearTarget();
    LetTargetGo();
    return false;
}

void CMKPlayer::UpdateTargetCursor(int32_t a_Now, int32_t a_Step)
{
    CMkTargetEffect* cursor = GetTargetCursor();
    if (cursor == nullptr)
        return;
    cursor->OnFrameCall(a_Now, a_Step);
    if (!cursor->IsShown())
        StopTrackingTarget();
}

void CMKPlayer::DoOnRender()
{
    if (CMkTargetEffect* cursor = GetTargetCursor())
        cursor->OnRender();
}

// ---------------------------------------------------------------- shot type, hand, glow

int CMKPlayer::GetShotType() const
{
    const CMkPlayerProperties& properties = GetMkProperties();
    if (properties.HasSkill(4))
        return SHOT_SUPER;
    if (properties.HasSkill(2))
        return SHOT_POWER;
    return SHOT_PLAIN;
}

Vec3d CMKPlayer::GetHandPosition() const
{
    CCharAnimActor* actor = GetCharActor();
    if (actor == nullptr)
        return Vec3d{0.0f, 0.0f, 0.0f};
    const geActorDef* def = actor->GetActorDef().IsNotNull() ? actor->GetActorDef()->GetDefinition() : nullptr;
    Xform bone;
    if (def != nullptr && actor->GetEngineActor() != nullptr && geActorDef_HasBone(def, HAND_BONE) &&
        geActor_GetBoneTransform(actor->GetEngineActor(), HAND_BONE, &bone))
    {
        const Vec3d origin{0.0f, 0.0f, 0.0f};
        Vec3d hand;
        Xform_Transform(&bone, &origin, &hand);
        return hand;
    }
    // A body without the hand (reported when it entered the level) shoots
    // from its middle, not from the world's origin.
    return actor->GetBoundingBoxCenter();
}

void CMKPlayer::ResetWeaponGlow()
{
    if (CKovoLight* light = GetWeaponGlowLight(); light != nullptr && !IsLowEndPC())
        light->SetRadius(1.0f);
    if (CKovo3DSpriteX* sprite = GetGlowSprite())
    {
        sprite->SetActive(false);
        sprite->SetVisible(false);
        sprite->m_Scale = 0.01f;
    }
}

void CMKPlayer::SetWeaponGlowCharge(float a_Charge)
{
    if (CKovoLight* light = GetWeaponGlowLight(); light != nullptr && !IsLowEndPC())
        light->SetRadius(std::min(85.0f + 105.0f * a_Charge, 190.0f));
    if (CKovo3DSpriteX* sprite = GetGlowSprite())
        sprite->m_Scale = std::min(0.7f + 1.5f * a_Charge, 2.2f);
}

void CMKPlayer::SetWeaponGlowColour(int a_Type)
{
    const ShotLook& look = LookOf(a_Type);
    if (CKovoLight* light = GetWeaponGlowLight())
        light->SetColor(look.Colour);
    CKovo3DSpriteX* sprite = GetGlowSprite();
    if (sprite == nullptr)
        return;
    // A picture that cannot be had is reported once by the loader; the
    // glow keeps the one it has.
    CNaloRCPointer<CKovoBitmap> bitmap = CMkEffectObject::LoadBitmapPair(look.Bitmap, "Corona_a.bmp");
    if (bitmap.IsNull())
        return;
    if (sprite->TestSubLevel())
        CMkEffectObject::AddBitmapToSubLevel(sprite->GetSubLevel(), bitmap);
    sprite->SetBitmap(bitmap);
}

void CMKPlayer::StartShotSound()
{
    if (m_ShotSound.IsNotNull())
        return;
    m_ShotSound = PlaySound(SoundOf(GetShotType()), false, 1.0f);
}

void CMKPlayer::StopShotSound()
{
    if (m_ShotSound.IsNull())
        return;
    m_ShotSound->Stop();
    m_ShotSound.Release();
}

// ---------------------------------------------------------------- the shot

bool CMKPlayer::IsFireHeld() const
{
    CKovoPlayerGameLink* link = CKovoPlayerGameLink::Find();
    return link != nullptr && link->IsFirePressed();
}

bool CMKPlayer::IsShotWindowOpen(int32_t a_Now)
{
    return IsFireHeld() || a_Now - m_ShotStartTime < c_ShotWindowMs;
}

float CMKPlayer::GetSuperShotCharge(int32_t a_Now)
{
    if (IsFireHeld())
    {
        if (!m_Charging)
        {
            m_Charging = true;
            m_ChargeStart = a_Now;
            return m_ChargePercent;
        }
        const int32_t elapsed = a_Now - m_ChargeStart;
        if (elapsed >= c_FullChargeMs)
            return m_ChargePercent = 100.0f;
        if (elapsed > 0)
            m_ChargePercent = static_cast<float>(elapsed) / c_FullChargeMs * 100.0f;
        return m_ChargePercent;
    }
    if (m_Charging)
    {
        const int32_t elapsed = a_Now - m_ChargeStart;
        if (elapsed > c_FullChargeMs)
            m_ChargePercent = 100.0f;
        else if (elapsed > 0)
            m_ChargePercent = static_cast<float>(elapsed) / c_FullChargeMs * 100.0f;
        m_Charging = false;
        return m_ChargePercent;
    }
    m_ChargeStart = a_Now;
    return m_ChargePercent;
}

void CMKPlayer::StartShot(int32_t a_Now)
{
    const int type = GetShotType();
    SetWeaponGlowColour(type);
    // The previous shot's launch sound is let go first: held, it would keep
    // the charge sound of a super shot from starting.
    StopShotSound();
    if (type == SHOT_SUPER)
        StartShotSound();
    NALO_ASSERT_TEXT(a_Now != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    m_ShotLaunched = 0;
    m_ShotStartTime = a_Now;
    m_ShotUnderWay = true;
}

void CMKPlayer::Shoot(int32_t a_Now)
{
    CCharAnimActor* actor = GetCharActor();
    if (actor == nullptr)
        return;
    CKovoActorMotion& motion = actor->GetMotionPlayer();
    CMkHUD* hud = GetGameHUD();
    CMkDop* camera = GetFollowCamera();
    CKovoGO* targetActor = GetTargetActor();
    CKovoGO* targetObject = GetTargetObject();

    if (targetActor == nullptr && targetObject == nullptr)
    {
        if (CMkTargetEffect* cursor = GetTargetCursor())
            cursor->ClearTarget();
        LetTargetGo();
    }

    const Vec3d hand = GetHandPosition();
    Vec3d aim{0.0f, 0.0f, 0.0f};
    CKovoGO* aimedAt = nullptr;
    if (m_TargetLocked && targetActor != nullptr)
    {
        if (hud != nullptr)
            hud->SetTargetEnemy(EnemyOf(targetActor));
        if (camera != nullptr)
            camera->TrackObject(CMkDop::MODE_KEEP_IN_VIEW, targetActor, 1);
        m_CameraTracking = true;
        aimedAt = targetActor;
    }
    else if (m_TargetLocked && targetObject != nullptr)
    {
        if (camera != nullptr)
            camera->TrackObject(CMkDop::MODE_KEEP_IN_VIEW, targetObject, 0);
        m_CameraTracking = true;
        if (hud != nullptr)
            hud->SetTargetEnemy(nullptr);
        aimedAt = targetObject;
    }
    Vec3d direction;
    if (aimedAt != nullptr)
    {
        aim = AimPointOf(aimedAt);
        CMkPlayerInput& input = GetMkInput();
        Vec3d orientation = input.GetOrientation();
        orientation.y = HeadingFromTo(actor->GetPosition(), aim) - c_Pi * 0.5f;
        input.SetOrientation(orientation);
        direction = Vec3d{aim.x - hand.x, aim.y - hand.y, aim.z - hand.z};
    }
    else
    {
        direction = HeadingToVector(GetHeading());
        if (hud != nullptr)
            hud->SetTargetEnemy(nullptr);
        StopTrackingTarget();
    }

    const int type = GetShotType();
    if (type == SHOT_SUPER)
    {
        const float charge = GetSuperShotCharge(a_Now);
        if (charge > 0.0f)
            m_ShotCharge = charge;
        if (IsFireHeld())
        {
            if (!m_ShotReady)
                StartShotSound();
            motion.SetToPart(c_HoldPart);
            motion.SetTimeFactor(0.0f);
            SetWeaponGlowCharge(m_ShotCharge * 0.01f);
            m_ShotLaunched = 0;
            m_ShotReady = false;
        }
        else
        {
            StopShotSound();
            if (!m_ShotReady)
            {
                m_ShotReady = true;
                motion.SetTimeFactor(c_ShotPace);
            }
        }
    }
    else
    {
        motion.SetTimeFactor(c_ShotPace);
        m_ShotCharge = 100.0f;
        m_ShotReady = true;
    }

    if (CKovoLight* light = GetWeaponGlowLight(); light != nullptr && !IsLowEndPC())
        light->SetPosition(actor->GetBoundingBoxCenter());
    if (CKovo3DSpriteX* sprite = GetGlowSprite())
        sprite->SetPosition(hand);

    if (motion.GetPart() > c_LaunchPart && m_ShotReady && m_ShotLaunched == 0)
        LaunchShot(type, hand, direction);
}

void CMKPlayer::LaunchShot(int a_Type, const Vec3d& a_Hand, const Vec3d& a_Direction)
{
    if (a_Type == SHOT_SUPER)
        StopShotSound();
    else
        StartShotSound();
    ResetWeaponGlow();
    m_ShotLaunched = 1;
    m_ShotReady = false;
    if (!TestSubLevel())
        return;
    CMkWeaponProjectile* projectile = nullptr;
    CMkWeaponProjectile::CreateInstance(GetSubLevel(), a_Type, a_Hand, a_Direction, true, projectile);
    if (projectile == nullptr)
        return;
    // The hand lies in or beside the body's box, which does not turn with
    // the body: the shot must not burst on it.
    projectile->SetShooter(GetCharActor());
    projectile->m_Damage = std::max(1.0f, m_ShotCharge * 0.01f * projectile->m_Damage);
}
