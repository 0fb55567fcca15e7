// The shared resource names. The definitions below run in this order before
// main; the file names register with the file system as they are built.
#include "KovoGameResources.h"

#include "KovoGrobberPathPointEntity.h"
#include "KovoPlayerStartEntity.h"

#include "NaloSetting.h"

// With the layouts of their records: a class that lays them out otherwise is
// reported by class and field and its entities are left out, never misread.
const CEntityName g_EntityNameDeathMatchStart("DeathMatchStart", &g_DeathMatchStartLayout);
// "Sun" has no record layout, unlike the start, checkpoint and path-point names.
const CEntityName g_EntityNamePlayerStart("PlayerStart", &g_PlayerStartLayout);
const CEntityName g_EntityNamePlayerCheckPoint("PlayerCheckPoint", &g_PlayerCheckPointLayout);
const CEntityName g_EntityNameGrobberPathPoint("GrobberPathPoint", &g_GrobberPathPointLayout);
const CEntityName g_EntityNameSun("Sun");

// Each array is indexed by the type order in the header's comments. Each initializer list gives
// exactly its count of names, six here.
const CKovoSoundFileName g_SoundSpark[KOVO_NR_SPARK_SOUNDS] = {
    CKovoSoundFileName("Spark1.wav"), CKovoSoundFileName("Spark2.wav"), CKovoSoundFileName("Spark3.wav"),
    CKovoSoundFileName("Spark4.wav"), CKovoSoundFileName("Spark5.wav"), CKovoSoundFileName("Spark6.wav")};
const CKovoSoundFileName g_SoundButton[KOVO_NR_BUTTON_TYPES] = {
    CKovoSoundFileName("SwitchPushButton.wav"), CKovoSoundFileName("SwitchHandle.wav"),
    CKovoSoundFileName("SwitchTrigger.wav")};
// A door without a type makes no sound: "empty.wav" for each action.
const CKovoSoundFileName g_SoundOpenDoor[KOVO_NR_DOOR_TYPES] = {
    CKovoSoundFileName("OpenDoorNormal.wav"), CKovoSoundFileName("OpenDoorKey.wav"),
    CKovoSoundFileName("OpenDoorSecret.wav"), CKovoSoundFileName("empty.wav")};
// Lock, unlock and open share one index: 0 normal, 1 key, 2 secret, 3 none.
const CKovoSoundFileName g_SoundLockDoor[KOVO_NR_DOOR_TYPES] = {
    CKovoSoundFileName("LockDoorNormal.wav"), CKovoSoundFileName("LockDoorKey.wav"),
    CKovoSoundFileName("LockDoorSecret.wav"), CKovoSoundFileName("empty.wav")};
const CKovoSoundFileName g_SoundUnLockDoor[KOVO_NR_DOOR_TYPES] = {
    CKovoSoundFileName("UnLockDoorNormal.wav"), CKovoSoundFileName("UnLockDoorKey.wav"),
    CKovoSoundFileName("UnLockDoorSecret.wav"), CKovoSoundFileName("empty.wav")};
const CKovoSoundFileName g_SoundMoveElevator[KOVO_NR_ELEVATOR_TYPES] = {
    CKovoSoundFileName("MoveElevatorHuman.wav"), CKovoSoundFileName("MoveElevatorGrobber.wav")};
const CKovoSoundFileName g_SoundSecretFound("SecretFound.wav");
const CKovoSoundFileName g_SoundExplosion("expl6.wav");
const CKovoSoundFileName g_SoundBulletHitWall("BulletHitWall.wav");
const CKovoSoundFileName g_SoundOozeDripping("OozeDripping.wav");
const CKovoSoundFileName g_SoundOpenRequestor("OpenenRequestor.wav");
const CKovoSoundFileName g_SoundCloseRequestor("SluitenRequestor.wav");
const CKovoSoundFileName g_SoundTrin("Trin.wav");
const CKovoSoundFileName g_SoundError("ErrorSound.wav");

// Each entry pairs a colour file with its alpha file.
const CKovoBitmapWithAlpha g_BitmapBlack("black.bmp", "black_a.bmp");
const CKovoBitmapWithAlpha g_BitmapBolt("bolt1.bmp", "bolt1_a.bmp");
const CKovoBitmapWithAlpha g_BitmapSmokeGreen("Smoke_Green.bmp", "Smoke_Green_a.bmp");
const CKovoBitmapWithAlpha g_BitmapCoreff("Coreff.bmp", "Coreff_a.bmp");
const CKovoBitmapWithAlpha g_BitmapRocket("Rocket.bmp", "Rocket_a.bmp");
const CKovoBitmapWithAlpha g_BitmapRing("Ring.bmp", "Ring_a.bmp");
const CKovoBitmapWithAlpha g_BitmapSpark[KOVO_NR_SPARK_BITMAPS] = {
    CKovoBitmapWithAlpha("Spark_01.bmp", "Spark_A_01.bmp"), CKovoBitmapWithAlpha("Spark_02.bmp", "Spark_A_02.bmp"),
    CKovoBitmapWithAlpha("Spark_03.bmp", "Spark_A_03.bmp"), CKovoBitmapWithAlpha("Spark_04.bmp", "Spark_A_04.bmp"),
    CKovoBitmapWithAlpha("Spark_05.bmp", "Spark_A_05.bmp"), CKovoBitmapWithAlpha("Spark_06.bmp", "Spark_A_06.bmp"),
    CKovoBitmapWithAlpha("Spark_07.bmp", "Spark_A_07.bmp"), CKovoBitmapWithAlpha("Spark_08.bmp", "Spark_A_08.bmp"),
    CKovoBitmapWithAlpha("Spark_09.bmp", "Spark_A_09.bmp"), CKovoBitmapWithAlpha("Spark_10.bmp", "Spark_A_10.bmp")};

const CKovo3DBitmapFileName g_BitmapFade("fade.bmp");
const CKovo3DBitmapFileName g_BitmapLoading("loading.bmp");

// Returns the global itself by reference, so every caller sees the same object.
const CKovo3DBitmapFileName& GetFadeBitmapFileName()
{
    return g_BitmapFade;
}

namespace
{
// Reads a_Key from section "General" of ".\Settings\GAME.INI", falling back to a_Default.
std::string ReadFontName(const char* a_Key, const char* a_Default)
{
    const CNaloSetting setting(a_Key, "General", a_Default, ".\\Settings\\GAME.INI");
    return setting.GetValue();
}

void AddAll(std::vector<const CNaloFileName*>& a_Files, const CKovoSoundFileName* a_Names, int a_Count)
{
    // Stores addresses of the global names, not copies, so the list stays valid for the program's
    // run.
    for (int i = 0; i < a_Count; ++i)
        a_Files.push_back(&a_Names[i]);
}

void AddAll(std::vector<const CNaloFileName*>& a_Files, const CKovoBitmapWithAlpha* a_Names, int a_Count)
{
    for (int i = 0; i < a_Count; ++i)
    {
        // The alpha file is added before its colour file. For g_BitmapBlack that is "black_a.bmp"
        // and then "black.bmp".
        a_Files.push_back(&a_Names[i].m_Alpha);
        a_Files.push_back(&a_Names[i].m_Bitmap);
    }
}
} // namespace

const std::string& GetFont1Name()
{
    // A function-local static: the setting is read on the first call only, so later changes to the
    // ini file are not seen during the run.
    static const std::string s_Font1Name = ReadFontName("Font1", "Attic");
    return s_Font1Name;
}

const std::string& GetFont2Name()
{
    static const std::string s_Font2Name = ReadFontName("Font2", "Bookman Old Style");
    return s_Font2Name;
}

const std::vector<const CNaloFileName*>& GetKovoGameResourceFiles()
{
    // Built once on the first call. Sounds give 6+3+4+4+4+2+8 = 31 names, the six bitmap pairs 12,
    // the spark pairs 20, and fade and loading 2, for 65 in all. Entity names and fonts are not in
    // the list.
    static const std::vector<const CNaloFileName*> s_Files = [] {
        std::vector<const CNaloFileName*> files;
        AddAll(files, g_SoundSpark, KOVO_NR_SPARK_SOUNDS);
        AddAll(files, g_SoundButton, KOVO_NR_BUTTON_TYPES);
        AddAll(files, g_SoundOpenDoor, KOVO_NR_DOOR_TYPES);
        AddAll(files, g_SoundLockDoor, KOVO_NR_DOOR_TYPES);
        AddAll(files, g_SoundUnLockDoor, KOVO_NR_DOOR_TYPES);
        AddAll(files, g_SoundMoveElevator, KOVO_NR_ELEVATOR_TYPES);
        for (const CKovoSoundFileName* sound : {&g_SoundSecretFound, &g_SoundExplosion, &g_SoundBulletHitWall,
                                                &g_SoundOozeDripping, &g_SoundOpenRequestor, &g_SoundCloseRequestor,
                                                &g_SoundTrin, &g_SoundError})
            files.push_back(sound);
        for (const CKovoBitmapWithAlpha* bitmap :
             {&g_BitmapBlack, &g_BitmapBolt, &g_BitmapSmokeGreen, &g_BitmapCoreff, &g_BitmapRocket, &g_BitmapRing})
            AddAll(files, bitmap, 1);
        AddAll(files, g_BitmapSpark, KOVO_NR_SPARK_BITMAPS);
        files.push_back(&g_BitmapFade);
        files.push_back(&g_BitmapLoading);
        return files;
    }();
    return s_Files;
}
