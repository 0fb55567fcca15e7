// The heads-up display's icons as HudIcon.INI describes them: the icon
// definitions of section IconList (each a section of its own) and the icons
// of sections Icon0 to Icon15. The file is outside data: values the icons
// cannot draw with are reported and the icon left out; a cell is never read
// from outside its sheet.
#pragma once

#include "MkHudIconDef.h"
#include "MkHudIconInstance.h"

#include "NaloObject.h"

#include <memory>
#include <string>
#include <vector>

class CKovoBitmapMgr;
class IKovoEngineSubLevel;

class CMkHUDIconList : public CNaloObject
{
public:
    static constexpr int MAX_ICONS = 16;
    // More definitions than any display uses; a larger Count is a data fault.
    static constexpr int MAX_DEFINITIONS = 256;

    explicit CMkHUDIconList(const std::string& a_FileName);
    ~CMkHUDIconList() override;

    CMkHUDIconList(const CMkHUDIconList&) = delete;
    CMkHUDIconList& operator=(const CMkHUDIconList&) = delete;

    // The first icon of that name (without regard to case); null when none.
    CMkHudIconInstance* FindIcon(const std::string& a_Name) const;
    // The first definition of that name (without regard to case); null after
    // the report "Unknown icon name [%s]" when none.
    const CMkHudIconDef* FindDefinition(const std::string& a_Name) const;

    // Leaving a sub-level releases the sheets; entering one fetches them
    // from a_BitmapMgr (with their alpha maps) and adds them to its world.
    void OnSubLevelChange(IKovoEngineSubLevel* a_Old, IKovoEngineSubLevel* a_New, CKovoBitmapMgr* a_BitmapMgr);

    const std::string& GetFileName() const { return m_FileName; }
    int GetDefinitionCount() const { return static_cast<int>(m_Definitions.size()); }
    CMkHudIconDef& GetDefinition(int a_Index) { return *m_Definitions[static_cast<size_t>(a_Index)]; }
    int GetIconCount() const { return static_cast<int>(m_Icons.size()); }
    CMkHudIconInstance& GetIcon(int a_Index) const { return *m_Icons[static_cast<size_t>(a_Index)]; }

private:
    void ReadDefinitions();
    void ReadIcons();
    void Report(const std::string& a_Message) const;

    std::string m_FileName;
    // Icons point at definitions: each definition keeps its place.
    std::vector<std::unique_ptr<CMkHudIconDef>> m_Definitions;
    std::vector<std::unique_ptr<CMkHudIconInstance>> m_Icons;
};
