/*
 * Builds the green ghost on the touching walker and holds helpers for any enemy. PutOnSkin tints
 * one shared see-through bitmap onto the body's first material. SetupGhostBox fixes the box's
 * width and depth and keeps its height. InitSettings puts on the green skin once the base has set
 * the body up, and sounds come from six files by event.
 */
#include "MkTouchGhost.h"

#include "MkGhostState.h"

#include "KovoActor.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoBitmap.h"
#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoSoundFileName.h"

#include "Actor/Actor.h"

namespace
{
// Made at start-up, so the files are checked then; a sub-level puts the
// skin into its world with its alpha map.
const CKovoAlphaBitmapFileName c_SkinAlpha(CMkTouchGhost::SKIN_ALPHA);
const CKovo3DBitmapFileName c_Skin(CMkTouchGhost::SKIN_BITMAP, &c_SkinAlpha);

const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Ghostl1.wav"), CKovoSoundFileName("Ghostl2.wav"),
                                        CKovoSoundFileName("Ghostl3.wav"), CKovoSoundFileName("Ghostl4.wav"),
                                        CKovoSoundFileName("Ghostl5.wav"), CKovoSoundFileName("Ghostl6.wav")};
} // namespace

CMkTouchGhost::CMkTouchGhost(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                             CKovoWayPointSystem* a_WayPointSystem)
    : CMkTouchingEnemy(a_Name, "ghostg.act", a_WayPointSystem, a_Entity, "ghost1")
{
}

bool CMkTouchGhost::PutOnSkin(CMkEnemy& a_Ghost, float a_Red, float a_Green, float a_Blue)
{
    // Without a bitmap manager both pointers stay null, and the skin is reported missing below.
    CKovoBitmapMgr* bitmaps = CKovoEngine::Instance().GetBitmapMgr();
    // Level data may lack the files: the ghost is drawn in its own colours then.
    CNaloRCPointer<CKovoBitmap> skin = bitmaps != nullptr ? bitmaps->FindOrAddBitmap(SKIN_BITMAP)
                                                          : CNaloRCPointer<CKovoBitmap>();
    CNaloRCPointer<CKovoBitmap> alpha = bitmaps != nullptr ? bitmaps->FindOrAddBitmap(SKIN_ALPHA)
                                                           : CNaloRCPointer<CKovoBitmap>();
    // The alpha map is attached only when both bitmaps were had. A skin without one is still put
    // on.
    if (skin.IsNotNull() && alpha.IsNotNull())
        skin->SetAlphaBitmap(alpha);
    geActor* actor = a_Ghost.HasActor() ? a_Ghost.GetActor().GetEngineActor() : nullptr;
    // Fails, with a report, when the skin, the engine actor or a first material is missing. Only
    // material 0 is replaced.
    if (skin.IsNull() || actor == nullptr || geActor_GetMaterialCount(actor) < 1)
    {
        a_Ghost.Error(skin.IsNull() ? "ghost without its skin: \"transghost.bmp\" cannot be made"
                                    : "ghost without its skin: the figure has no material");
        return false;
    }
    // The engine call's non-zero result is taken as success.
    return geActor_SetMaterial(actor, 0, skin->GetEngineBitmap(), a_Red, a_Green, a_Blue) != 0;
}

void CMkTouchGhost::SetupGhostBox(CMkEnemy& a_Ghost)
{
    if (!a_Ghost.HasActor())
        return;
    // The body must be a CMkCursorActor for this cast to hold.
    auto& actor = static_cast<CMkCursorActor&>(a_Ghost.GetActor());
    const Vec3d scale = actor.GetScale();
    ExtentBox box = actor.GetExtBox();
    // Only X and Z are replaced, to -20 and 20 times the scale. At scale 1.5 they run from -30 to
    // 30, while Y keeps the figure's measured height.
    box.Min.x = -20.0f * scale.x;
    box.Min.z = -20.0f * scale.z;
    box.Max.x = 20.0f * scale.x;
    box.Max.z = 20.0f * scale.z;
    actor.SetExtBox(box);
}

void CMkTouchGhost::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkTouchingEnemy::InitSettings(a_New);
    // Green tint. A false result has already been reported inside PutOnSkin.
    if (HasActor())
        PutOnSkin(*this, 0.0f, 255.0f, 0.0f);
}

void CMkTouchGhost::CreateMainState()
{
    SetMainState(std::make_unique<CMkTouchGhostMainState>(*this));
}

bool CMkTouchGhost::HasMotion(int a_Type)
{
    // Unlike the bats' list, this one has no shoot motion.
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT || a_Type == EM_DEATH;
}

bool CMkTouchGhost::HasSound(int a_Event)
{
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkTouchGhost::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}
