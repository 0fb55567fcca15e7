// The natives of the player, the hero's cut scene and sounds, and the
// enemies. The framework player's natives work on any player of that kind;
// the hero's (the "Mk" ones, cut scenes and sounds) only on the hero.
#include "KovoScriptNatives.h"

#include "IKovoPlayer.h"
#include "IKovoPlayerGameProperties.h"
#include "IMKPlayer.h"
#include "IMkCutScene.h"
#include "IMkPlayerProperties.h"
#include "IMkSoundWrapper.h"
#include "IMkTargetList.h"
#include "KovoApplicationLink.h"
#include "KovoGameObject.h"
#include "KovoSoundDef.h"

#include "EntityName.h"
#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

#include "Entities/EntitySet.h"

#include <cstddef>
#include <iterator>

namespace
{
// The named points of a level: MkShowAtSpawnPoint and MkSetSavePoint look
// them up by name. The layout is checked against the world's class, so
// records of another shape are never read.
struct KovoEffectEndPointEntity
{
    // The point's position. The scripts' spawn and save natives use it.
    Vec3d Origin;
    // The name may be null; lookups then treat it as an empty name.
    const char* Name;
};
// The table tells the entity system the kind of each field of the record, listed in the same order
// as the struct.
const geEntity_FieldLayout c_EffectEndPointFields[] = {
    GE_ENTITY_FIELD(KovoEffectEndPointEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectEndPointEntity, Name, ENTITY_KIND_STRING),
};
// The layout holds the field table, its entry count (2, taken from std::size) and the record size,
// so records are read with the struct's shape.
const CEntityLayout c_EffectEndPointLayout = {c_EffectEndPointFields,
                                              static_cast<int32_t>(std::size(c_EffectEndPointFields)),
                                              sizeof(KovoEffectEndPointEntity)};
// This is the class handle used to fetch the points from the sub-level's entity list. Its name
// also appears in the save point's exception trace.
const CEntityName EffectEndPoint("EffectEndPoint", &c_EffectEndPointLayout);

// The first point of that name (case ignored) in index order, or null. A
// sub-level without a world has none.
const KovoEffectEndPointEntity* FindEffectEndPoint(CKovoSubLevel& a_SubLevel, const std::string& a_Name)
{
    if (a_SubLevel.FindEngineWorld() == nullptr)
        return nullptr;
    // All entities of the EffectEndPoint class in this sub-level.
    CKovoEntitySet* points = a_SubLevel.GetEntityList().GetEntityList(EffectEndPoint);
    for (int i = 0; i < points->GetCount(); ++i)
    {
        // The cast relies on the layout check above; empty slots are skipped.
        const auto* point = static_cast<const KovoEffectEndPointEntity*>(points->GetEntity(i));
        if (point == nullptr)
            continue;
        // A point without a name compares as "", so it can match only an empty requested name.
        if (NaloSameNoCase(point->Name != nullptr ? point->Name : "", a_Name))
            return point;
    }
    return nullptr;
}

// The optional fade time counts only as the one Double of the list.
float FadeTime(const CNSArgList& args)
{
    // StartCutScene(1.5) fades over 1.5. StartCutScene(), StartCutScene(2) with an Int, and any
    // call with two arguments all give 0. The cut-scene natives do not assert on their arguments,
    // so every list is accepted.
    return args.size() == 1 && args[0].IsDbl() ? static_cast<float>(args[0].GetDouble()) : 0.0f;
}

// Sound names from scripts stay inside the voices folder.
void PlayHeroSound(IMKPlayer& a_Hero, const std::string& a_SoundFileName)
{
    // A name that fails the check is reported as a warning and plays nothing.
    if (!CKovoSoundDef::IsValidFileName(a_SoundFileName))
    {
        CKovoApplicationLink::Get().ReportWarning(NaloFormat(
            "Script::PlayWavSound : Sound name '%s' refused: it must be a plain name inside the sound folder.",
            a_SoundFileName.c_str()));
        return;
    }
    a_Hero.GetSoundWrapper().PlaySound(a_SoundFileName);
}
} // namespace

CNSVnt NSPlayerVisible(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    // This asks the sub-level for its player directly, so it works for a player of any kind, not
    // only the kinds KovoScriptPlayer returns.
    if (subLevel.IsNotNull() && subLevel->GetPlayer() != nullptr)
        subLevel->GetPlayer()->SetVisible(args[0].GetInt() != 0);
    return CNSVnt();
}

CNSVnt NSKillPlayer(const CNSArgList& args)
{
    NALO_ASSERT(args.size() == 0);
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (subLevel.IsNotNull() && subLevel->GetPlayer() != nullptr)
        subLevel->GetPlayer()->OnDestroy(nullptr, nullptr);
    return CNSVnt();
}

CNSVnt NSStartCutScene(const CNSArgList& args)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    // Without the hero or its cut scene the call does nothing and raises no error.
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        if (IMkCutScene* cutScene = hero->GetCutScene())
            cutScene->Start(FadeTime(args));
    return CNSVnt();
}

CNSVnt NSStopCutScene(const CNSArgList& args)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        if (IMkCutScene* cutScene = hero->GetCutScene())
            cutScene->Stop(FadeTime(args));
    return CNSVnt();
}

CNSVnt NSCutSceneSay(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsStr()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        if (IMkCutScene* cutScene = hero->GetCutScene())
            cutScene->Say(args[0].GetString());
    return CNSVnt();
}

CNSVnt NSMkHide(const CNSArgList&)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    // Hide is passed true; MkShow undoes it with Show.
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        hero->GetActor().Hide(true);
    return CNSVnt();
}

CNSVnt NSMkShow(const CNSArgList&)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        hero->GetActor().Show();
    return CNSVnt();
}

CNSVnt NSMkShowAtSpawnPoint(const CNSArgList& args)
{
    try
    {
        NALO_ASSERT((args.size() == 2) && (args[0].IsStr()) && (args[1].IsInt()));
        CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
        IMKPlayer* hero = KovoScriptHero(subLevel);
        IKovoPlayer* player = KovoScriptPlayer(subLevel);
        // The hero is needed to show the actor and the player to place it, so both must be found.
        if (hero == nullptr || player == nullptr)
            return CNSVnt();
        const std::string name = args[0].GetString();
        const int32_t heading = args[1].GetInt();
        // With an unknown name nothing happens, and a hidden hero stays hidden.
        if (const KovoEffectEndPointEntity* point = FindEffectEndPoint(*subLevel, name))
        {
            hero->GetActor().Show();
            // The hero is placed at the point raised by the eye height. The Int heading is
            // converted to float.
            player->PlaceAt(player->AddEyeHeight(point->Origin), static_cast<float>(heading));
        }
    }
    catch (...)
    {
        NaloTrace("Catch Exception NSMkShowAtSpawnPoint");
        // The exception is traced and rethrown, so the script engine still receives it.
        throw;
    }
    return CNSVnt();
}

CNSVnt NSMkSetSavePoint(const CNSArgList& args)
{
    // These are declared outside the try block so the catch trace can print them. If the failure
    // comes before they are read, they show "" and 0.
    std::string name;
    int32_t heading = 0;
    try
    {
        NALO_ASSERT((args.size() == 2) && (args[0].IsStr()) && (args[1].IsInt()));
        CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
        IKovoPlayer* player = KovoScriptPlayer(subLevel);
        if (KovoScriptHero(subLevel) == nullptr || player == nullptr)
            return CNSVnt();
        name = args[0].GetString();
        heading = args[1].GetInt();
        if (const KovoEffectEndPointEntity* point = FindEffectEndPoint(*subLevel, name))
            if (auto* properties = dynamic_cast<IMkPlayerProperties*>(player->GetGameProperties()))
            {
                // The respawn point stores the bare origin, without the eye height that
                // MkShowAtSpawnPoint adds.
                properties->SetRespawnPoint(point->Origin, static_cast<float>(heading));
                NaloTrace("The respawn point is now %s", name.c_str());
            }
    }
    catch (...)
    {
        NaloTrace("Catch Exception at SavePoint! [%s][%s][%d]", EffectEndPoint.GetName().c_str(), name.c_str(),
                  heading);
        throw;
    }
    return CNSVnt();
}

CNSVnt NSMkHintMotion(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        hero->SetHintMotion(static_cast<int>(args[0].GetInt()));
    return CNSVnt();
}

CNSVnt NSPlayWavSound(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsStr()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
        PlayHeroSound(*hero, args[0].GetString());
    return CNSVnt();
}

CNSVnt NSMkHasAllPotions(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    IMKPlayer* hero = KovoScriptHero(subLevel);
    // Returns 1 or 0. Without the hero the answer is 0, and HasAllPotions is not called.
    const bool has = hero != nullptr && hero->HasAllPotions(static_cast<int>(args[0].GetInt()));
    return CNSVnt(int32_t{has ? 1 : 0});
}

CNSVnt NSMkEnableSkill(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IMKPlayer* hero = KovoScriptHero(subLevel))
    {
        hero->EnableSkill(static_cast<int>(args[0].GetInt()));
        // After the skill is enabled, a fixed sound plays through the hero's sound wrapper. The
        // native returns Int 0 instead of Void.
        hero->GetSoundWrapper().PlaySound("harp1.wav");
    }
    return CNSVnt(int32_t{0});
}

CNSVnt NSFreezeEnemies(const CNSArgList&)
{
    // No sub-level or player is needed; when there is no target list instance, nothing happens.
    if (IMkTargetList* targets = IMkTargetList::Instance())
        targets->FreezeEnemies();
    return CNSVnt();
}

CNSVnt NSUnFreezeEnemies(const CNSArgList&)
{
    if (IMkTargetList* targets = IMkTargetList::Instance())
        targets->UnFreezeEnemies();
    return CNSVnt();
}

CNSVnt NSPlayerHasKeyItem(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsStr()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    IKovoPlayer* player = KovoScriptPlayer(subLevel);
    // Returns 1 or 0, with 0 when there is no player.
    const bool has = player != nullptr && player->GetGameProperties()->HasKeyItem(args[0].GetString());
    return CNSVnt(int32_t{has ? 1 : 0});
}

CNSVnt NSGivePlayerKeyItem(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsStr()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IKovoPlayer* player = KovoScriptPlayer(subLevel))
        player->GetGameProperties()->GiveKeyItem(args[0].GetString());
    return CNSVnt();
}

CNSVnt NSRespawnPlayer(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsStr()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    IKovoPlayer* player = KovoScriptPlayer(subLevel);
    if (player == nullptr)
        return CNSVnt();
    // Only the hero's properties keep a respawn point.
    if (auto* properties = dynamic_cast<IMkPlayerProperties*>(player->GetGameProperties()))
    {
        // Both the position and the heading come from the last MkSetSavePoint call that found its
        // point.
        const float heading = properties->GetRespawnAngle();
        player->Respawn(properties->GetRespawnPosition(), heading);
    }
    return CNSVnt();
}

CNSVnt NSEnableWeapons(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IKovoPlayer* player = KovoScriptPlayer(subLevel))
        player->GetGameProperties()->EnableWeapons(args[0].GetInt() != 0);
    return CNSVnt();
}

CNSVnt NSLooseAllWeapons(const CNSArgList&)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IKovoPlayer* player = KovoScriptPlayer(subLevel))
        player->GetGameProperties()->LooseAllWeapons();
    return CNSVnt();
}
