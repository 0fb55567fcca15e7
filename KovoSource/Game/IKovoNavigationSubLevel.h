// What the AI navigation needs of a sub-level: its engine world, its level
// entities by class, the path its world file was opened under and its
// player. CKovoSubLevel implements it (the player's eye height through the
// world-mechanisms link); tests give their own.
#pragma once

#include "Engine/Vec3d.h"

#include <string>

struct geWorld;

class IKovoNavigationSubLevel
{
public:
    virtual ~IKovoNavigationSubLevel() = default;

    // Null when the sub-level has no world (yet).
    virtual geWorld* FindEngineWorld() const = 0;
    // Entities of one class in the order of the sub-level's entity list.
    virtual int GetEntityCount(const char* a_ClassName) = 0;
    virtual void* GetEntity(const char* a_ClassName, int a_Index) = 0;
    virtual const std::string& GetWorldFilePath() const = 0;

    virtual bool HasPlayer() = 0;
    virtual Vec3d GetPlayerPosition() = 0;
    // The position raised by the player's eye height.
    virtual Vec3d AddPlayerEyeHeight(const Vec3d& a_Position) = 0;

    // Asserts "m_EngineWorld".
    geWorld* GetEngineWorld() const;

    // The current sub-level (null when there is none): the one set, else
    // the source's (start-up installs the game's current sub-level).
    static IKovoNavigationSubLevel* GetCurrent();
    static void SetCurrent(IKovoNavigationSubLevel* a_SubLevel);
    using CurrentSource = IKovoNavigationSubLevel* (*)();
    // Returns the previous one; null takes it away.
    static CurrentSource SetCurrentSource(CurrentSource a_Source);
};
