// Animated sprites: the timeline run beside the sprite and the end it brings.
#include "KovoAnimatedSprite.h"

// The life time is set to none, so the sprite is destroyed only when its animation finishes.
CKovoAnimatedSprite::CKovoAnimatedSprite(const std::string& a_Name)
    : CKovo3DSprite(a_Name, nullptr), m_Animation(this)
{
    SetLifeTime(KOVOTIME_NONE);
}

CKovoAnimatedSprite::~CKovoAnimatedSprite() = default;

void CKovoAnimatedSprite::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    CKovo3DSprite::DoOnFrameCall(a_Now, a_Step);
    m_Animation.OnFrameCall(a_Now, a_Step, this);
    // An animation with no cells counts as finished, so the sprite is destroyed in the first frame
    // in which it has no cells.
    if (m_Animation.IsFinished(a_Now))
        Destroy();
}

void CKovoAnimatedSprite::DoOnRender()
{
    CKovo3DSprite::DoOnRender();
    m_Animation.OnRender();
}

void CKovoAnimatedSprite::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovo3DSprite::DoOnSubLevelChange(a_Old, a_New);
    // Leaving a sub-level, where a_New is null, builds nothing.
    if (a_New.IsNotNull())
        BuildExplosion();
}
