/*
 * Builds the fixture for projectile tests: a started level whose explosion maker is replaced by
 * one that records each request into a shared list, plus the files the level loads. AddFactories
 * writes actor definitions and 16-by-16 bitmaps into the current directory while the level starts.
 * Level then installs the game link, the effect hooks and the recording maker, clears the list and
 * steps once. Each CRecordedExplosion keeps its index into Explosions() and fills in position and
 * percentages when it joins a sub-level. The Level destructor undoes these installs and puts the
 * link back on the recording game.
 */
#include "ProjectileTestSupport.h"

#include "KovoEffectHooks.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"

#include <filesystem>

namespace projectiletest
{
std::vector<ExplosionRecord>& Explosions()
{
    // A function-local static, so every caller shares one list, created on first use; Level's
    // constructor empties it, so indexes start again at 0 for each level.
    static std::vector<ExplosionRecord> s_Explosions;
    return s_Explosions;
}

CRecordedExplosion::CRecordedExplosion(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size)
    : m_Record(Explosions().size())
{
    ExplosionRecord record;
    record.m_Sound = a_Sound.GetName();
    record.m_Kind = a_Kind;
    record.m_Size = a_Size;
    Explosions().push_back(record);
}

void CRecordedExplosion::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // Only entering a sub-level, with a non-null new one, fills in where the shot placed the
    // explosion; leaving keeps the record as it was, and the base call runs in both cases.
    if (a_New.IsNotNull())
    {
        ExplosionRecord& record = Explosions()[m_Record];
        record.m_Position = GetPosition();
        record.m_DamagePercentage = m_DamagePercentage;
        record.m_SizePercentage = m_SizePercentage;
    }
    CKovoExplosionA::DoOnSubLevelChange(a_Old, a_New);
}

CKovoExplosionA* MakeRecordedExplosion(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size)
{
    auto* explosion = new CRecordedExplosion(a_Sound, a_Kind, a_Size);
    explosion->SetActive(true);
    return explosion;
}

std::string Rooms()
{
    // Appends one Wall model line, newline-terminated, to the shared rooms text so later lines can
    // still follow it.
    return objectstest::Rooms() + "model Wall 200 0 150 210 128 250 0 8 0 1\n";
}

const std::vector<FramePicture>& FramePictures()
{
    // Built once by an immediately called lambda, so every call and every test sees the same names
    // in the same colours.
    static const std::vector<FramePicture> s_Pictures = [] {
        std::vector<FramePicture> pictures;
        const char* const names[] = {
            "Spark_01.bmp", "Spark_02.bmp", "Spark_03.bmp", "Spark_04.bmp", "bn0.bmp",     "bn1.bmp",
            "bn2.bmp",      "bn3.bmp",      "snot0.bmp",    "snot1.bmp",    "snot2.bmp",   "snot3.bmp",
            "snot4.bmp",    "snot5.bmp",    "jb0.bmp",      "jb1.bmp",      "jb2.bmp",     "jb3.bmp",
            "mb0.bmp",      "mb1.bmp",      "mb2.bmp",      "mb3.bmp",      "skl_0.bmp",   "skl_1.bmp",
            "skl_2.bmp",    "skl_3.bmp",    "eball0.bmp",   "eball1.bmp",   "eball2.bmp",  "eball3.bmp",
            "eball4.bmp",   "eball5.bmp",   "msh0.bmp",     "msh1.bmp",     "msh2.bmp",    "msh3.bmp",
            "psht0.bmp",    "psht1.bmp",    "psht2.bmp",    "psht3.bmp",    "psht4.bmp",   "psht5.bmp",
            "sshlo0.bmp",   "sshlo1.bmp",   "sshlo2.bmp",   "sshlo3.bmp",   "sshlo4.bmp",  "sshlo5.bmp"};
        // The first name gets this starting colour; each later name gets the previous colour
        // multiplied, offset and masked to 24 bits, so the sequence is the same on every run.
        uint32_t colour = 0x203040;
        for (const char* name : names)
        {
            pictures.push_back({name, colour});
            colour = (colour * 2654435761u + 0x9E3779u) & 0xFFFFFF;
        }
        return pictures;
    }();
    return s_Pictures;
}

void WriteSettings(const std::string& a_Difficulty, const std::string& a_Text)
{
    // For a difficulty of "Normal" this writes Settings/ProjectileNormal.ini.
    objectstest::WriteText("Settings/Projectile" + a_Difficulty + ".ini", a_Text);
}

void AddFactories(gametest::CRecordingGame& a_Game)
{
    // The folder must exist before the writers below put files in it; create_directories does
    // nothing when it is already there.
    std::filesystem::create_directories("Actors");
    ActorWriter::BuildBoxActor().WriteToPath("Actors/target.act");
    // target can be destroyed and its minimum and maximum damage are both 1000; post, below,
    // cannot be destroyed.
    objectstest::WriteText("Actors/target.ini", "[Actor]\nActorDefName=target.act\nActorDestroyable=1\n"
                                                "ActorMinDamage=1000\nActorMaxDamage=1000\nActorInitialRotationX=0\n");
    ActorWriter::BuildBoxActor().WriteToPath("Actors/post.act");
    objectstest::WriteText("Actors/post.ini", "[Actor]\nActorDefName=post.act\nActorDestroyable=0\n"
                                              "ActorInitialRotationX=0\n");
    const std::filesystem::path here = std::filesystem::current_path();
    for (const FramePicture& picture : FramePictures())
    {
        enginetest::WriteBitmap(here, picture.m_Name, 16, 16, picture.m_Colour);
        std::string alpha = picture.m_Name;
        // Inserts "_a" before the last four characters, so "bn0.bmp" gives "bn0_a.bmp"; every name
        // must end in a four-character extension such as ".bmp". Each alpha map is written plain
        // white.
        alpha.insert(alpha.size() - 4, "_a");
        enginetest::WriteBitmap(here, alpha, 16, 16, 0xFFFFFF);
    }
    // Alpha maps whose names do not follow the "_a" rule.
    for (const char* name : {"bn0a.bmp", "bn1a.bmp", "bn2a.bmp", "bn3a.bmp", "jb0a.bmp", "jb1a.bmp", "jb2a.bmp",
                             "jb3a.bmp", "mb0a.bmp", "mb1a.bmp", "mb2a.bmp", "mb3a.bmp", "skl_0a.bmp", "skl_1a.bmp",
                             "skl_2a.bmp", "skl_3a.bmp", "msh0a.bmp", "msh1a.bmp", "msh2a.bmp", "msh3a.bmp",
                             "Spark_a_01.bmp", "Spark_a_02.bmp", "Spark_a_03.bmp", "Spark_a_04.bmp"})
        enginetest::WriteBitmap(here, name, 16, 16, 0xFFFFFF);
    enginetest::WriteBitmap(here, "STrail.bmp", 16, 16, 0xFFFFFF);
    enginetest::WriteBitmap(here, "STrail_a.bmp", 16, 16, 0xFFFFFF);
    a_Game.m_Factories.emplace_back(new objectstest::CAnyActorFactory());
}

Level::Level(const std::string& a_Entities, const std::string& a_Rooms)
    : effectstest::Start(a_Entities, a_Rooms, AddFactories)
{
    // If the base start did not get ready, the level is left without a difficulty game, hooks or
    // recording maker.
    if (!m_Ready)
        return;
    // The framework game installs its own links; the level keeps the
    // recording game's, which loaded it.
    m_DifficultyGame = std::make_unique<CDifficultyGame>();
    m_DifficultyGame->SetDifficultyLevel(1);
    // Must come after the difficulty game is made, because that game installs its own link and
    // would otherwise replace this one.
    CKovoGameLink::Install(&m_Game);
    KovoInstallEffectHooks();
    MkProjectileExplosionSeam::Install(MakeRecordedExplosion);
    // Cleared after the installs, so explosions made during the Step below are recorded from index
    // 0.
    Explosions().clear();
    // The sub-level's first update steps no time; later ones step the clock's.
    Step(20);
}

Level::~Level()
{
    // The recording maker and the hooks are removed before the sub-level exits and is released.
    MkProjectileExplosionSeam::Install(nullptr);
    KovoRemoveEffectHooks();
    if (m_SubLevel.IsNotNull())
        m_SubLevel->Exit();
    m_SubLevel.Release();
    // The link is put on the recording game both before and after the difficulty game is
    // destroyed, so whatever its destruction installs, the link ends on the recording game.
    CKovoGameLink::Install(&m_Game);
    m_DifficultyGame.reset();
    CKovoGameLink::Install(&m_Game);
}

CMkWeaponProjectile* Level::Launch(int a_Type, const Vec3d& a_Position, const Vec3d& a_Direction, bool a_ByPlayer)
{
    CMkWeaponProjectile* projectile = nullptr;
    // CreateInstance hands the projectile back through its last argument; if it sets nothing,
    // Launch returns nullptr.
    CMkWeaponProjectile::CreateInstance(m_SubLevel, a_Type, a_Position, a_Direction, a_ByPlayer, projectile);
    return projectile;
}

CKovoActor* Level::Actor(const char* a_NaloName) const
{
    // Needs a live sub-level; dynamic_cast yields nullptr when the named object is not a
    // CKovoActor.
    return dynamic_cast<CKovoActor*>(m_SubLevel->FindGameObjectByNaloName(a_NaloName));
}
} // namespace projectiletest
