// kovo_demodata: writes the data files of the demo into a data folder, built
// from the sources in the repository: the level, its compiled script, two
// actors and a sound, and a small stand-in for every bitmap and sound file
// the game registers (the start-up preload needs each one).
#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "KovoBitmapFileName.h"
#include "MKApplication.h"
#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "LevelWriter.h"
#include "MKApplication.h"
#include "MKGame.h"
#include "NaloFileSystem.h"
#include "NaloFolderName.h"
#include "ToolArgs/ToolArgs.h"
#include "DemoEnemies.h"
#include "DemoStanding.h"
#include "DemoArenaStatues.h"
#include "DemoBrutes.h"
#include "DemoFight.h"
#include "DemoPathYard.h"
#include "DemoGhosts.h"
#include "DemoHudIcons.h"
#include "DemoPreloadActors.h"
#include "DemoLevelScript.h"
#include "DemoDungeon.h"
#include "DemoEpisode.h"
#include "DemoLevelEffects.h"
#include "DemoLevelFiles.h"
#include "DemoProjectiles.h"
#include "DemoShooting.h"
#include "DemoScreens.h"
#include "DemoSpiders.h"
#include "DemoWalkers.h"
#include "WavWriter/WavWriter.h"

#include "Runtime/PlatformProfile.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
// The default description is named as in the source tree: the path the
// build baked in says nothing to a user on another machine.
const char* const c_Usage = "usage: kovo_demodata DATA_FOLDER [LEVEL_DESCRIPTION]\n"
                            "  writes Levels/Demo.bsp (from the description, by default\n"
                            "  tools/DemoData/DemoLevel.level of the source tree), Levels/Demo.nso,\n"
                            "  Actors/Box.act, Actors/Walker.act, Actors/KeyCard.act (with its\n"
                            "  KeyCard.ini), the nine enemy actors the game keeps preloaded\n"
                            "  (spiderg.act ... ghostr.act), the pick-up items' actors (IMoney*.act, IHealth*.act,\n"
                            "  hartcontainer.act, ILife.act, IMirror.act, IPotion.act), the hero's\n"
                            "  Actors/Mirkel.act, Sounds/Tone.wav, VoiceNL/harp1.wav, the cut scene's\n"
                            "  VoiceNL/CutLine1.wav and CutLine2.wav with their lines in\n"
                            "  Settings/LanguageEN.ini, every registered\n"
                            "  bitmap and sound of the game in Bitmaps/ and Sounds/ (and SoundsLow/), the\n"
                            "  loading screen's bar, the pictures the level's objects and the game's\n"
                            "  effects name, and the settings the program reads: the level structure,\n"
                            "  intro text, follow camera, cut-scene layout, the hero's values and\n"
                            "  limits and the sub-level's totals in Settings/GAME.INI, the machine's and the\n"
                            "  player's defaults in Settings/Computer.ini and Settings/Player1.ini, the\n"
                            "  screens' timings in DAREVED.INI, the items' Settings/Items.ini, and the\n"
                            "  communicator's Settings/HUD.ini, the heads-up display's\n"
                            "  Settings/HudIcon.INI with its icon sheet, the projectiles' settings\n"
                            "  Settings/Projectile{Easy,Normal,Hard}.ini, frame pictures and\n"
                            "  Levels/ProjectileRange.bsp and Levels/CrateStage.bsp;\n"
                            "  keys already in those files are replaced, others are kept\n";

bool MakeFolder(const std::filesystem::path& a_Folder)
{
    std::error_code ec;
    std::filesystem::create_directories(a_Folder, ec);
    if (ec)
    {
        std::fprintf(stderr, "kovo_demodata: cannot make %s: %s\n", a_Folder.string().c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

void Wrote(const std::filesystem::path& a_Path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(a_Path, ec);
    std::printf("wrote %s (%llu bytes)\n", a_Path.string().c_str(),
                ec ? 0ULL : static_cast<unsigned long long>(size));
}

bool WriteLevel(const std::filesystem::path& a_Folder, const std::string& a_Description)
{
    const std::filesystem::path path = a_Folder / "Demo.bsp";
    std::string error;
    if (!LevelWriter::CompileLevelFile(a_Description, path.string(), error))
    {
        // The error names the file it concerns.
        std::fprintf(stderr, "kovo_demodata: %s\n", error.c_str());
        return false;
    }
    Wrote(path);
    return true;
}

// The level's script is named after the world.
bool WriteScript(const std::filesystem::path& a_Folder)
{
    const std::filesystem::path path = a_Folder / "Demo.nso";
    UnitBuilder::CUnitBuilder builder;
    if (!BuildDemoLevelScript(builder))
    {
        std::fprintf(stderr, "kovo_demodata: the demo level script has errors\n");
        return false;
    }
    std::string error;
    if (!builder.WriteFile(path.string(), error))
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", error.c_str());
        return false;
    }
    Wrote(path);
    return true;
}

// The key card the route picks up: a thin magenta card standing across the
// route (its face towards +-x), 20 units tall, with the "bounce" motion that
// floating items play.
ActorWriter::ActorFile BuildKeyCardActor()
{
    ActorWriter::Body body;
    const int card = body.AddBone("Card", -1, ActorWriter::XformIdentity());
    const int face = body.AddMaterial("Card", 230, 40, 220);
    ActorWriter::AddBox(body, card, {-1, 0, -12}, {1, 20, 12}, face);
    body.SetBoundingBox({-1, 0, -12}, {1, 20, 12});
    ActorWriter::ActorFile actor;
    actor.SetBody(std::move(body));
    ActorWriter::Motion bounce("bounce");
    ActorWriter::Path path(ActorWriter::TranslationInterpolation::Hermite, ActorWriter::RotationInterpolation::Slerp,
                           true);
    path.AddTranslationKey(0.0f, {0, 0, 0});
    path.AddTranslationKey(0.5f, {0, 4, 0});
    path.AddTranslationKey(1.0f, {0, 0, 0});
    bounce.AddPath("Card", path);
    actor.AddMotion(std::move(bounce));
    return actor;
}

// A stand-in for one of the enemy actors the game keeps preloaded: a box
// in the variant's colour (green, yellow or red) with an "idle" motion.
ActorWriter::ActorFile BuildEnemyStandIn(uint8_t a_Red, uint8_t a_Green, uint8_t a_Blue)
{
    ActorWriter::Body body;
    const int root = body.AddBone("Body", -1, ActorWriter::XformIdentity());
    const int skin = body.AddMaterial("Skin", a_Red, a_Green, a_Blue);
    ActorWriter::AddBox(body, root, {-8, 0, -8}, {8, 16, 8}, skin);
    body.SetBoundingBox({-8, 0, -8}, {8, 16, 8});
    ActorWriter::ActorFile actor;
    actor.SetBody(std::move(body));
    ActorWriter::Motion idle("idle");
    ActorWriter::Path path(ActorWriter::TranslationInterpolation::Linear, ActorWriter::RotationInterpolation::Slerp,
                           true);
    path.AddTranslationKey(0.0f, {0, 0, 0});
    path.AddTranslationKey(1.0f, {0, 0, 0});
    idle.AddPath("Body", path);
    actor.AddMotion(std::move(idle));
    return actor;
}

bool WriteActors(const std::filesystem::path& a_Folder)
{
    try
    {
        // The preload list's files end in g, y or r for green, yellow, red.
        for (const std::string& name : CMKGame::GetPreloadActorFileNames())
        {
            const char variant = name.size() > 4 ? name[name.size() - 5] : 'g';
            const ActorWriter::ActorFile actor = variant == 'r'   ? BuildEnemyStandIn(200, 40, 40)
                                                 : variant == 'y' ? BuildEnemyStandIn(220, 200, 40)
                                                                  : BuildEnemyStandIn(40, 180, 60);
            actor.WriteToPath((a_Folder / name).string());
            Wrote(a_Folder / name);
        }
        ActorWriter::BuildBoxActor().WriteToPath((a_Folder / "Box.act").string());
        Wrote(a_Folder / "Box.act");
        ActorWriter::BuildWalkerActor().WriteToPath((a_Folder / "Walker.act").string());
        Wrote(a_Folder / "Walker.act");
        BuildKeyCardActor().WriteToPath((a_Folder / "KeyCard.act").string());
        Wrote(a_Folder / "KeyCard.act");
        ActorWriter::BuildHeroActor().WriteToPath((a_Folder / "Mirkel.act").string());
        Wrote(a_Folder / "Mirkel.act");
        // The game's pick-ups: coins gold, medikits white, by size.
        struct ItemActor
        {
            const char* m_File;
            uint8_t m_Colour[3];
            float m_Size;
        };
        const ItemActor items[] = {
            {"IMoneyS.act", {230, 190, 40}, 8},   {"IMoneyM.act", {230, 190, 40}, 12},
            {"IMoneyL.act", {230, 190, 40}, 16},  {"IHealthS.act", {240, 240, 240}, 8},
            {"IHealthM.act", {240, 240, 240}, 12}, {"IHealthL.act", {240, 240, 240}, 16},
            {"hartcontainer.act", {220, 30, 40}, 12}, {"ILife.act", {60, 200, 60}, 12},
            {"IMirror.act", {170, 220, 255}, 12}, {"IPotion.act", {150, 60, 220}, 12},
        };
        for (const ItemActor& item : items)
        {
            ActorWriter::BuildItemActor(item.m_Colour, item.m_Size).WriteToPath((a_Folder / item.m_File).string());
            Wrote(a_Folder / item.m_File);
        }
    }
    catch (const ActorWriter::WriteError& e)
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", e.what());
        return false;
    }
    return true;
}

// One second of 440 Hz, 16-bit mono at 22050 frames per second.
bool WriteSound(const std::filesystem::path& a_Folder)
{
    const std::filesystem::path path = a_Folder / "Tone.wav";
    if (!WavWriter::WriteFile(path.string(), WavWriter::Tone(1, 22050, 16, 440.0, 1.0, 0.5)))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
        return false;
    }
    Wrote(path);
    return true;
}

// The voices folder: the harp the script plays when it gives the hero a
// skill, a rising chord of three short tones.
bool WriteVoices(const std::filesystem::path& a_Data)
{
    const std::filesystem::path voices = a_Data / "VoiceNL";
    if (!MakeFolder(voices))
        return false;
    const std::filesystem::path harp = voices / "harp1.wav";
    if (!WavWriter::WriteFile(harp.string(), WavWriter::Tone(1, 22050, 16, 660.0, 0.4, 0.3)))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", harp.string().c_str());
        return false;
    }
    Wrote(harp);
    // The cut scene's two lines: 1 s and 1.5 s, so each subtitle's time on
    // screen is known.
    for (const auto& [name, seconds] : {std::pair<const char*, double>{"CutLine1.wav", 1.0}, {"CutLine2.wav", 1.5}})
    {
        const std::filesystem::path line = voices / name;
        if (!WavWriter::WriteFile(line.string(), WavWriter::Tone(1, 22050, 16, 330.0, seconds, 0.3)))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", line.string().c_str());
            return false;
        }
        Wrote(line);
    }
    return true;
}

// The registered file's name in its folder of the data tree: ".\Bitmaps"
// becomes "Bitmaps".
std::filesystem::path DataPath(const std::filesystem::path& a_Data, const CNaloFileName& a_File)
{
    std::string folder = a_File.GetFolder().GetName();
    if (folder.rfind(".\\", 0) == 0)
        folder = folder.substr(2);
    return a_Data / folder / a_File.GetName();
}

// Every bitmap and sound file name the game registers, from the file
// system's registry, so the list follows the game's own.
bool WriteRegisteredResources(const std::filesystem::path& a_Data)
{
    // Named here so their units, and so their registrations, are linked in:
    // the program's application brings everything the program registers.
    const size_t gameFiles = GetKovoGameResourceFiles().size();
    volatile KovoCreateApplicationFunc program = CreateApplication;
    (void)program;
    const std::string hideFog = CKovoEngine::GetHideFogBitmapFileName().GetName();
    CNaloFileSystem* system = CNaloFileSystem::Instance();
    int bitmaps = 0;
    int sounds = 0;
    for (int i = 0; i < system->GetFileNameCount(); ++i)
    {
        const CNaloFileName& file = *system->GetFileName(i);
        const std::filesystem::path path = DataPath(a_Data, file);
        bool written = true;
        if (dynamic_cast<const CKovoBitmapFileName*>(&file) != nullptr)
        {
            written = BmpWriter::WriteFile(path.string(), BmpWriter::Solid24(8, 8, 0x808080));
            ++bitmaps;
        }
        else if (dynamic_cast<const CKovoSoundFileName*>(&file) != nullptr)
        {
            // The low-quality set, which small machines play, has the same names.
            const std::filesystem::path low = a_Data / "SoundsLow" / file.GetName();
            written = WavWriter::WriteFile(path.string(), WavWriter::Tone(1, 22050, 16, 440.0, 0.1, 0.25)) &&
                      WavWriter::WriteFile(low.string(), WavWriter::Tone(1, 11025, 8, 440.0, 0.1, 0.25));
            ++sounds;
        }
        if (!written)
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    std::printf("wrote %d bitmaps and %d sounds of the game's %zu resource names and %s\n", bitmaps, sounds,
                gameFiles, hideFog.c_str());
    return true;
}
// The communicator pop-up: its layout in Settings\HUD.ini, a 256 x 64 panel
// (a dark blue body with a lighter frame) with its alpha map, the default
// portrait, a three-frame demo portrait and the voice every voice number uses.
bool WriteCommunicator(const std::filesystem::path& a_Data)
{
    const std::filesystem::path settings = a_Data / "Settings";
    const std::filesystem::path bitmaps = a_Data / "Bitmaps";
    const std::filesystem::path sounds = a_Data / "Sounds";
    if (!MakeFolder(settings))
        return false;
    const std::filesystem::path hud = settings / "HUD.ini";
    std::FILE* file = std::fopen(hud.string().c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", hud.string().c_str());
        return false;
    }
    std::fputs("[Communicator]\r\nASSETS=1\r\nPOPUP_SPEED=400\r\nBOTTOM=110\r\n"
               "TEXTRECT_LEFT=130\r\nTEXTRECT_TOP=20\r\nTEXTRECT_RIGHT=600\r\nTEXTRECT_BOTTOM=95\r\n"
               "PORTRAITRECT_LEFT=30\r\nPORTRAITRECT_TOP=15\r\nPORTRAITRECT_RIGHT=110\r\nPORTRAITRECT_BOTTOM=95\r\n"
               "FONTNAME=Arial\r\nFONTSIZE=18\r\nFONTXSPACE=0\r\nFONTYSPACE=2\r\nFONTANTIALIASED=1\r\n"
               "[CommunicatorAsset0]\r\nSCREENRECT_LEFT=10\r\nSCREENRECT_TOP=5\r\nSCREENRECT_RIGHT=630\r\n"
               "SCREENRECT_BOTTOM=105\r\nUVRECT_LEFT=0\r\nUVRECT_TOP=0\r\nUVRECT_RIGHT=256\r\nUVRECT_BOTTOM=64\r\n",
               file);
    const bool closed = std::fclose(file) == 0;
    if (!closed)
        return false;
    Wrote(hud);

    std::vector<uint32_t> panel(256 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            panel[static_cast<size_t>(y) * 256 + static_cast<size_t>(x)] =
                (x < 3 || x >= 253 || y < 3 || y >= 61) ? 0x6080C0 : 0x102040;
    struct Picture
    {
        std::string Name;
        std::vector<uint8_t> Bytes;
    };
    std::vector<Picture> pictures = {
        {"communic.bmp", BmpWriter::Make24(256, 64, panel)},
        {"communic_a.bmp", BmpWriter::Solid24(256, 64, 0xC0C0C0)},
        {"PortraitDef.bmp", BmpWriter::Solid24(64, 64, 0x3050A0)},
    };
    // Three faces of one speaker: the animation runs back and forth over them.
    const uint32_t faces[3] = {0xC08040, 0xD09050, 0xE0A060};
    for (int frame = 0; frame < 3; ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "PortraitKovo%04d.bmp", frame);
        pictures.push_back({name, BmpWriter::Solid24(64, 64, faces[frame])});
    }
    for (const Picture& picture : pictures)
    {
        const std::filesystem::path path = bitmaps / picture.Name;
        if (!BmpWriter::WriteFile(path.string(), picture.Bytes))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
        Wrote(path);
    }
    // A short murmur at 220 Hz stands in for the voices.
    const std::filesystem::path voice = sounds / "empty.wav";
    if (!WavWriter::WriteFile(voice.string(), WavWriter::Tone(1, 22050, 16, 220.0, 0.6, 0.3)))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", voice.string().c_str());
        return false;
    }
    Wrote(voice);
    return true;
}
// Settings keys go through the profile-string writer, so the keys a copied
// data folder already holds stay.
using DemoLevelFiles::WriteKeys;

// The cut scenes' layout in GAME.INI as the game ships it, and the two
// lines' subtitles in the English language file.
bool WriteCutScene(const std::filesystem::path& a_Data)
{
    const std::filesystem::path settings = a_Data / "Settings";
    return MakeFolder(settings) &&
           WriteKeys(settings / "GAME.INI",
                     {{"CUT Scene", "TextWidth", "320"},
                      {"CUT Scene", "TextHeight", "48"},
                      {"CUT Scene", "TextBoxY", "300"},
                      {"CUT Scene", "BoxWidth", "640"},
                      {"CUT Scene", "BoxHeight", "64"},
                      {"CUT Scene", "FontSize", "15"},
                      {"CUT Scene", "FontName", "Comic Sans MS"},
                      {"CUT Scene", "FadeTime", "2"}}) &&
           WriteKeys(settings / "LanguageEN.ini",
                     {{"CUT Scene", "CutLine1", "Who goes there?"},
                      {"CUT Scene", "CutLine2", "Only the wind, and Mirkel."}});
}

// The settings the program reads: one level with one sub-level (the demo
// world) and its intro text; a window of 640 x 480 through the software
// driver with full sound; short fades and a quick intro, so the first frame
// of play comes soon after the start; the items' settings and the key card's.
bool WriteSettings(const std::filesystem::path& a_Data)
{
    const std::filesystem::path settings = a_Data / "Settings";
    return MakeFolder(settings) &&
           WriteKeys(settings / "GAME.INI",
                     {{"Run", "PlayerNumber", "1"},
                      {"Run", "StartLevelNumber", "1"},
                      {"Run", "StartSubLevelNumber", "1"},
                      {"Run", "StartSubSubLevelNumber", "1"},
                      {"General", "NrLevels", "1"},
                      {"General", "Language", "EN"},
                      {"Level1", "NrSubLevels", "1"},
                      {"SubLevel1_1", "NrSubSubLevels", "1"},
                      {"SubLevel1_1", "LevelFileName", "Demo.bsp"},
                      {"SubLevel1_1", "ClockSpeed", "1.0"},
                      {"SubLevel1_1", "Description", "Welcome to the demo level. A door, a lift and a box."},
                      // The sub-level's totals the results screen and the HUD compare with:
                      // what the level holds (on the route one potion and three coins,
                      // each a money bag; the fight yard's plant and zombie; no secret).
                      {"SubLevel1_1", "NrSecrets", "0"},
                      {"SubLevel1_1", "NrEnemies", "2"},
                      {"SubLevel1_1", "NrMoneyBags", "3"},
                      {"SubLevel1_1", "NrPotions", "1"},
                      {"SubLevel1_1", "StandardSkill", "1"},
                      // The hero's values and the limits of every player.
                      {"Player", "StrafeSpeed", "25.0"},
                      {"Player", "WalkBackwardSpeed", "1.6"},
                      {"Player", "DetectionRange", "400.0"},
                      {"Player", "SJumpMinTapTime", "0.1"},
                      {"Player", "SJumpMaxTapTime", "0.4"},
                      {"Player", "SJumpHeightFactor", "2.0"},
                      {"Player", "MaxHealth", "10"},
                      {"Player", "LimitMaxHealth", "20"},
                      {"Player", "InitialLifes", "3"},
                      {"Player", "LimitMaxLifes", "99"},
                      {"Player", "StartScore", "0"},
                      {"Player", "LimitMaxScore", "9999"},
                      {"Player", "InitialPotions", "0"},
                      {"Player", "LimitMaxPotions", "99"},
                      {"Player", "InitialParts", "0"},
                      {"Player", "LimitMaxParts", "5"},
                      {"Player", "LimitMoneyBags", "999999"},
                      {"Player", "ReqPotionShot", "0"},
                      {"Player", "ReqPotionPowerShot", "5"},
                      {"Player", "ReqPotionSuperShot", "10"},
                      {"Player", "ReqPotionSuperJump", "5"},
                      {"Player", "ReqPotionPowerMove", "10"}}) &&
           WriteKeys(settings / "Computer.ini",
                     {{"Display", "AutoSelectDriver", "1"},
                      {"Display", "ForceSelectWindowedMode", "1"},
                      {"Sound", "Allowed", "1"},
                      {"Sound", "UseLowQuality", "0"},
                      {"Install", "Minimal", "0"}}) &&
           // The hero's follow camera as the game ships it.
           WriteKeys(settings / "GAME.INI",
                     {{"MkCamera", "TurnSpeed", "2.0"},
                      {"MkCamera", "TurnRatio", "0.75"},
                      {"MkCamera", "TurnDelay", "0.0"},
                      {"MkCamera", "TAccDelay", "0.0"},
                      {"MkCamera", "ViewDistance", "180.0"},
                      // A second jump tap 80 to 400 ms after the previous
                      // one lifts a hero with the skill 1.6 times as fast;
                      // a key held down (a test every frame) never does.
                      {"Player", "SJumpMinTapTime", "80"},
                      {"Player", "SJumpMaxTapTime", "400"},
                      {"Player", "SJumpHeightFactor", "1.6"}}) &&
           // The mouse steers the hero, not the view.
           WriteKeys(settings / "Player1.ini",
                     {{"Display", "Mode", "2"}, {"Display", "Gamma", "1.0"}, {"Mouse", "Look", "0"}, {"General", "GameType", "0"}}) &&
           WriteKeys(a_Data / "DAREVED.INI",
                     {{"Windowed Mode", "Width", "640"},
                      {"Windowed Mode", "Height", "480"},
                      {"GS_LOADING", "FadeInTime", "0.0"},
                      {"GS_LOADING", "FadeOutTime", "0.05"},
                      {"GS_INTRO", "CharPrintTime", "0.002"},
                      {"GS_INTRO", "ShowTextTime", "0.1"},
                      {"GS_GAME", "FadeInTime", "0.2"},
                      {"GS_GAME", "FadeOutTime", "0.2"}}) &&
           // Items float 18 units above the floor, bouncing once a second;
           // a kind that comes back does so 20 s after it is taken.
           WriteKeys(settings / "Items.ini",
                     {{"General", "RespawnTime", "20"},
                      {"General", "ItemYOffset", "18"},
                      {"General", "Float", "1"},
                      {"General", "FloatSpeed", "1"},
                      // The game's kinds: scores by size. Coins do not come
                      // back: the results page counts the money bags taken
                      // against the ones the sub-level holds (NrMoneyBags),
                      // and a coin taken again would count twice.
                      {"Coin", "HasRespawn", "0"},
                      {"Coin", "SScore", "10"},
                      {"Coin", "MScore", "25"},
                      {"Coin", "LScore", "50"},
                      {"Medikit", "Small", "10"},
                      {"Medikit", "Medium", "25"},
                      {"Medikit", "Large", "50"},
                      {"MediKit", "SScore", "5"},
                      {"MediKit", "MScore", "10"},
                      {"MediKit", "LScore", "20"},
                      {"Life", "Score", "100"},
                      {"Mirror", "Score", "200"},
                      {"Potion", "Score", "30"}}) &&
           // The key card stands upright as built and never blocks the way.
           WriteKeys(a_Data / "Actors" / "KeyCard.ini",
                     {{"Actor", "ActorDefName", "KeyCard.act"},
                      {"Actor", "ActorInitialRotationX", "0"},
                      {"Actor", "ActorBlocksPlayer", "0"},
                      {"Actor", "ActorCanBeShot", "0"},
                      {"Actor", "ActorDestroyable", "0"}});
}

using Pictures = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// BMP files into the data's Bitmaps folder.
// The program matches names without regard to case: a stand-in written
// earlier under another case of the same name ("Mksdw.bmp" for "MkSdw.bmp")
// would be a second file of that name, and which one is read would depend on
// the folder's order. It goes before the picture is written.
void RemoveCaseTwins(const std::filesystem::path& a_Path)
{
    const auto lower = [](std::string a_Text) {
        for (char& c : a_Text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return a_Text;
    };
    const std::string name = a_Path.filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(a_Path.parent_path(), error))
    {
        const std::string other = entry.path().filename().string();
        if (other != name && lower(other) == lower(name))
            std::filesystem::remove(entry.path(), error);
    }
}

bool WritePictures(const std::filesystem::path& a_Data, const Pictures& a_Pictures)
{
    for (const auto& [name, bytes] : a_Pictures)
    {
        const std::filesystem::path path = a_Data / "Bitmaps" / name;
        RemoveCaseTwins(path);
        if (!BmpWriter::WriteFile(path.string(), bytes))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
        Wrote(path);
    }
    return true;
}

// The pictures the demo level's objects name: the stain, the bolt, the
// corona and its round alpha map, the ooze drop, the screen's clouds, the
// beam, and the rain's drops.
bool WriteLevelObjectPictures(const std::filesystem::path& a_Data)
{
    constexpr int size = 32;
    std::vector<uint32_t> round(size * size);
    std::vector<uint32_t> clouds(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            const int inside = std::max(0, size * size - dx * dx - dy * dy) * 255 / (size * size);
            const auto at = static_cast<size_t>(y) * size + static_cast<size_t>(x);
            round[at] = static_cast<uint32_t>(inside) * 0x010101u;
            clouds[at] = ((x / 8 + y / 8) % 2 == 0) ? 0x80B0FFu : 0xF0F0F0u;
        }
    Pictures pictures = {
        {"stain.bmp", BmpWriter::Solid24(size, size, 0x402010)},
        {"bolt1.bmp", BmpWriter::Solid24(size, size, 0xC0E0FF)},
        {"Coreff.bmp", BmpWriter::Solid24(size, size, 0xFFFFFF)},
        {"Coreff_a.bmp", BmpWriter::Make24(size, size, round)},
        {"OozeDrop.bmp", BmpWriter::Solid24(size, size, 0x40C040)},
        {"OozeDrop_a.bmp", BmpWriter::Make24(size, size, round)},
        {"smoke_green.bmp", BmpWriter::Solid24(size, size, 0x60A060)},
        {"clouds.bmp", BmpWriter::Make24(size, size, clouds)},
        {"beam.bmp", BmpWriter::Solid24(size, size, 0xFFFFFF)},
        {"beam_a.bmp", BmpWriter::Make24(size, size, round)},
        {"Corona_yel2.bmp", BmpWriter::Solid24(size, size, 0xFFE060)},
        {"Corona_a.bmp", BmpWriter::Make24(size, size, round)},
    };
    // The rain's drop for each of its five rings: a thin streak. Every ring's
    // drop spans about a tenth of the view's width, whatever its distance, so
    // the streak is one column of 32: two or three pixels on the screen.
    constexpr int c_Drop = 32;
    std::vector<uint32_t> streak(c_Drop * c_Drop, 0);
    for (int y = 0; y < c_Drop; ++y)
        streak[static_cast<size_t>(y) * c_Drop + c_Drop / 2] = 0x909090;
    for (int ring = 1; ring <= 5; ++ring)
    {
        pictures.push_back({"Raindrop" + std::to_string(ring) + ".bmp", BmpWriter::Solid24(c_Drop, c_Drop, 0xA0C0FF)});
        pictures.push_back({"Raindrop" + std::to_string(ring) + "_a.bmp", BmpWriter::Make24(c_Drop, c_Drop, streak)});
    }
    return WritePictures(a_Data, pictures);
}

// The pictures of the game's own effects, each in a colour of its own with
// a round alpha map: the blast ("kaboom"), the sparkle ("kaboom2"), the
// smoke and vanish puffs ("strail", also the projectiles' trail), the score
// images, the blob shadow and the target marker.
bool WriteGameEffectPictures(const std::filesystem::path& a_Data)
{
    constexpr int size = 32;
    std::vector<uint32_t> round(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            const int inside = std::max(0, size * size - dx * dx - dy * dy) * 255 / (size * size);
            round[static_cast<size_t>(y) * size + static_cast<size_t>(x)] = static_cast<uint32_t>(inside) * 0x010101u;
        }
    const std::pair<const char*, uint32_t> effects[] = {
        {"kaboom", 0xFFC040},  {"kaboom2", 0xF0F0FF}, {"strail", 0xE0E0E0}, {"score0", 0xFF4040},
        {"score1", 0xFF9020},  {"score2", 0xFFFF40},  {"score3", 0x40FFFF}, {"score4", 0x6060FF},
        {"MkSdw", 0x101010},   {"crosshair", 0x40FF40},
    };
    Pictures pictures;
    for (const auto& [name, color] : effects)
    {
        pictures.push_back({std::string(name) + ".bmp", BmpWriter::Solid24(size, size, color)});
        pictures.push_back({std::string(name) + "_a.bmp", BmpWriter::Make24(size, size, round)});
    }
    return WritePictures(a_Data, pictures);
}

// The loading screen's bar: a green-to-yellow ramp with its alpha map.
bool WriteLoadingBar(const std::filesystem::path& a_Data)
{
    std::vector<uint32_t> bar(256 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            bar[static_cast<size_t>(y) * 256 + static_cast<size_t>(x)] =
                (static_cast<uint32_t>(x) << 16) | 0x00C000u | static_cast<uint32_t>(y * 8);
    return WritePictures(a_Data, {{"progress.bmp", BmpWriter::Make24(256, 16, bar)},
                                  {"progress_a.bmp", BmpWriter::Solid24(256, 16, 0xFFFFFF)}});
}
} // namespace

int main(int argc, char** argv)
{
    if (ToolArgs::WantsHelp(argc, argv))
        return ToolArgs::Usage(c_Usage, 0);
    if (argc < 2 || argc > 3 || ToolArgs::IsBadName(argv[1]) || (argc == 3 && ToolArgs::IsBadName(argv[2])))
        return ToolArgs::Usage(c_Usage, 2);
    const std::filesystem::path data = argv[1];
    const std::string description = argc == 3 ? argv[2] : KOVO_DEMO_LEVEL;
    const std::filesystem::path levels = data / "Levels";
    const std::filesystem::path actors = data / "Actors";
    const std::filesystem::path sounds = data / "Sounds";
    const std::filesystem::path bitmaps = data / "Bitmaps";
    if (!MakeFolder(levels) || !MakeFolder(actors) || !MakeFolder(sounds) || !MakeFolder(bitmaps) ||
        !MakeFolder(data / "SoundsLow") || !MakeFolder(data / "VoiceNL"))
        return 1;
    const bool ok = WriteLevel(levels, description) && WriteScript(levels) && WriteActors(actors) &&
                    WriteSound(sounds) && WriteRegisteredResources(data) && WriteCommunicator(data) &&
                    WriteLoadingBar(data) && WriteLevelObjectPictures(data) && WriteGameEffectPictures(data) &&
                    WriteSettings(data) && WriteVoices(data) && WriteCutScene(data) && DemoHudIcons::Write(data) &&
                    WriteProjectileData(data) && WriteLevelEffectData(data) && WriteShootingData(data) &&
                    DemoScreens::Write(data) && WriteEnemySpineData(data) && WriteWalkerData(data) && WriteStandingEnemyData(data) && WriteDemoPreloadActors(data) && WriteDemoFight(data) && DemoArenaStatues::Write(data) && DemoPathYard::Write(data) && WriteSpiderData(data) && WriteDemoGhosts(data) && WriteDemoBrutes(data) && WriteDemoDungeon(data) && DemoEpisode::Write(data);
    return ok ? 0 : 1;
}
