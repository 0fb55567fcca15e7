// The voices folder and the game's file-scope file names. Each file name
// registers itself with the file system when the program starts, so the
// start-up check finds a missing one and the preload loads it.
#include "MkResourceFolders.h"

#include "Engine/VFile.h"

#include <array>
#include <string>

const CKovoResourceFolderName& GetVoicesFolder()
{
    static const CKovoResourceFolderName s_Folder("VoicesFolder", ".\\VoiceNL", VFILE_TYPE_PLAIN);
    return s_Folder;
}

const CKovoAlphaBitmapFileName g_MkCoronaAlpha("Corona_a.bmp");
const CKovo3DBitmapFileName g_MkCoronaYellow("Corona_yel2.bmp", &g_MkCoronaAlpha);
const CKovo3DBitmapFileName g_MkCoronaRed("Corona_red.bmp", &g_MkCoronaAlpha);
const CKovo3DBitmapFileName g_MkCoronaBlue("Corona_blue2.bmp", &g_MkCoronaAlpha);
const CKovoAlphaBitmapFileName g_MkShadowAlpha("Mksdw_a.bmp");
const CKovo3DBitmapFileName g_MkShadow("Mksdw.bmp", &g_MkShadowAlpha);
const CKovoSoundFileName g_MkShootSound("mkshoot6.wav");

namespace
{
// Six pictures with their alpha maps, only loaded.
const std::array<CKovoAlphaBitmapFileName, 6> g_ShadowLoAlpha = {
    CKovoAlphaBitmapFileName("sshlo0_A.bmp"), CKovoAlphaBitmapFileName("sshlo1_A.bmp"),
    CKovoAlphaBitmapFileName("sshlo2_A.bmp"), CKovoAlphaBitmapFileName("sshlo3_A.bmp"),
    CKovoAlphaBitmapFileName("sshlo4_A.bmp"), CKovoAlphaBitmapFileName("sshlo5_A.bmp")};
const std::array<CKovo3DBitmapFileName, 6> g_ShadowLo = {
    CKovo3DBitmapFileName("sshlo0.bmp", &g_ShadowLoAlpha[0]), CKovo3DBitmapFileName("sshlo1.bmp", &g_ShadowLoAlpha[1]),
    CKovo3DBitmapFileName("sshlo2.bmp", &g_ShadowLoAlpha[2]), CKovo3DBitmapFileName("sshlo3.bmp", &g_ShadowLoAlpha[3]),
    CKovo3DBitmapFileName("sshlo4.bmp", &g_ShadowLoAlpha[4]), CKovo3DBitmapFileName("sshlo5.bmp", &g_ShadowLoAlpha[5])};
} // namespace
