// The game as the game objects and sub-levels see it (CKovoGameLink): its
// script environment, factories, preload list, fade bitmap, sub-level
// settings, level registry and state changes, each handed to the game.
#pragma once

#include "KovoGameLink.h"

class CKovoGame;

class CKovoGameForObjects : public CKovoGameLink
{
public:
    explicit CKovoGameForObjects(CKovoGame& a_Game) : m_Game(a_Game) {}

    CNSLinkTable& GetScriptEnv() override;
    int GetFactoryCount() override;
    CKovoGOFactory* GetFactory(int a_Index) override;
    void DeclareScriptBindings() override;
    std::vector<std::string> GetPreloadActorFiles() override;
    void AddFadeBitmap(CKovoSubLevel& a_SubLevel) override;
    std::unique_ptr<CKovoSubLevelSettings> CreateSubLevelSettings(const std::string& a_SubLevelName) override;

    void AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override;
    void AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                          const std::string& a_WorldFileName) override;
    CNaloRCPointer<CKovoSubLevel> GetEmptySubLevel() override;
    void SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override;
    void SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override;
    void SetCurrentState(int a_State) override;
    void HandleCurrentState() override;

private:
    CKovoGame& m_Game;
};
