// What sub-levels ask of the game (CKovoGame): its script environment, into
// which the script handles of game objects are bound, and what loading a
// world needs of it: the factories, fresh script bindings, the actor files
// to preload and the game states' fade bitmap. The game (CKovoGame) installs
// itself when it is made.
#pragma once

#include "NaloRCPointer.h"

#include <memory>
#include <string>
#include <vector>

class CNSLinkTable;
class CKovoGOFactory;
class CKovoLevel;
class CKovoSubLevel;
class CKovoSubLevelSettings;

class CKovoGameLink
{
public:
    virtual ~CKovoGameLink() = default;

    // Asserts "m_ScriptEnv!=0" in the game.
    virtual CNSLinkTable& GetScriptEnv() = 0;

    // The factories of the game's list, sorted by entity class name.
    virtual int GetFactoryCount() { return 0; }
    virtual CKovoGOFactory* GetFactory(int) { return nullptr; }
    // Replaces the script environment by a fresh one holding the native
    // functions and the script class of game objects.
    virtual void DeclareScriptBindings() {}
    // The actor-file patterns to preload ("*.act" and the like), in order.
    virtual std::vector<std::string> GetPreloadActorFiles() { return {}; }
    // Adds the game states' fade bitmap to the sub-level unless it is there.
    virtual void AddFadeBitmap(CKovoSubLevel&) {}
    // The progress settings of a sub-level, of the game layer's kind; the
    // sub-level owns them. The framework's own kind by default.
    virtual std::unique_ptr<CKovoSubLevelSettings> CreateSubLevelSettings(const std::string& a_SubLevelName);

    // ----- The level structure built at start-up (the game keeps it).
    // Asserts that no level of that name exists.
    virtual void AddLevel(const CNaloRCPointer<CKovoLevel>&) {}
    // Puts a sub-level for the world file into the game's ad-hoc level and
    // makes that level and sub-level the start ones.
    virtual void AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>&, CNaloRCPointer<CKovoSubLevel>&, const std::string&) {}
    // Made on first use.
    virtual CNaloRCPointer<CKovoSubLevel> GetEmptySubLevel();
    virtual void SetCurrentLevel(const CNaloRCPointer<CKovoLevel>&) {}
    virtual void SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>&) {}
    // Carries the change out at once: the old state fades out and is left,
    // the new one is entered, fades in and runs one frame.
    virtual void SetCurrentState(int) {}
    virtual void HandleCurrentState() {}

    // Returns the previous game; null when the game goes.
    static CKovoGameLink* Install(CKovoGameLink* a_Game);
    // Asserts "m_Game" when no game is installed.
    static CKovoGameLink& Get();
    static bool Exists();
};
