// The demo's player.
#include "KovoDemoPlayer.h"

#include "KovoDemoHUD.h"
#include "KovoDemoPlayerInput.h"
#include "KovoDemoPlayerProperties.h"

// Each factory returns the demo's own companion, handed over through the unique_ptr.
std::unique_ptr<CKovoPlayerInput> CKovoDemoPlayer::CreatePlayerInput()
{
    return std::make_unique<CKovoDemoPlayerInput>();
}

std::unique_ptr<CKovoPlayerGameProperties> CKovoDemoPlayer::CreatePlayerProperties()
{
    return std::make_unique<CKovoDemoPlayerProperties>();
}

std::unique_ptr<IKovoHUD> CKovoDemoPlayer::CreateHUD(CKovoPlayer*)
{
    return std::make_unique<CKovoDemoHUD>();
}

// Compares the position before and after the framework's frame step; the exact comparison counts
// any change as a moved frame, however small.
void CKovoDemoPlayer::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    const Vec3d before = GetPosition();
    CKovoPlayer::DoOnFrameCall(a_Now, a_Step);
    const Vec3d after = GetPosition();
    if (after.x != before.x || after.y != before.y || after.z != before.z)
        ++m_MovedFrames;
}
