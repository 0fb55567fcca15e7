/*
 * Turns a level's "World" entity into a game object and runs its start-up event. The layout
 * registered under the entity name "World" maps the record's origin, name and text.
 * CreateFromEntity builds an inactive object that keeps a pointer to that record. Once the
 * sub-level's objects exist, InitWorldEntities reports any extra worlds and fires "OnInitCommand"
 * on each world it found. The position is read from the record, and moves are refused.
 */
#include "KovoWorld.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"

#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
const geEntity_FieldLayout c_WorldFields[] = {
    GE_ENTITY_FIELD(KovoWorldEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoWorldEntity, Name, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoWorldEntity, Text, ENTITY_KIND_STRING),
};
const CEntityLayout c_WorldLayout = {c_WorldFields, static_cast<int32_t>(std::size(c_WorldFields)),
                                     sizeof(KovoWorldEntity)};
const CEntityName c_WorldEntityName("World", &c_WorldLayout);

// Only 2 and 3 get their own suffix because the first world is never reported; 4 gives "4th".
const char* OrdinalSuffix(int a_Number)
{
    if (a_Number == 2)
        return "nd";
    if (a_Number == 3)
        return "rd";
    return "th";
}
} // namespace

CKovoWorld::CKovoWorld(const std::string& a_Name) : CKovoGO(a_Name)
{
}

CKovoWorld::~CKovoWorld() = default;

const CEntityName& CKovoWorld::GetEntityName()
{
    return c_WorldEntityName;
}

CKovoGO* CKovoWorld::CreateFromEntity(KovoWorldEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    CKovoWorld* result = new CKovoWorld(CKovoGO::MakeObjectName(a_Entity->Name, "World"));
    NALO_ASSERT(result != 0);
    result->SetNaloName(a_Entity->Name != nullptr ? a_Entity->Name : "");
    result->m_Entity = a_Entity;
    result->SetActive(false);
    result->SetTraceCommands(false);
    // An empty text counts as no text, the same as a null one.
    result->m_HasText = a_Entity->Text != nullptr && !NaloSameNoCase(a_Entity->Text, "");
    return result;
}

void CKovoWorld::InitWorldEntities(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
{
    std::vector<CKovoWorld*> worlds;
    for (CKovoGOListIterator it = a_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (CKovoWorld* world = dynamic_cast<CKovoWorld*>(it.Get()))
        {
            worlds.push_back(world);
            // The count grows as worlds are found, so the second world is reported as "2nd" and
            // the third as "3rd", while the first passes silently.
            const int number = static_cast<int>(worlds.size());
            if (number > 1)
                world->Error(NaloFormat("Found %d%s world entity where there should be no more than one.", number,
                                        OrdinalSuffix(number)));
        }
    // Events fire only after the whole list has been scanned, so every duplicate is reported
    // before any script code runs.
    for (CKovoWorld* world : worlds)
        world->FireScriptEventNoArgs("OnInitCommand");
}

void CKovoWorld::DoOnFrameCall(int32_t, int32_t)
{
}

bool CKovoWorld::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

Vec3d CKovoWorld::GetPosition()
{
    NALO_ASSERT(m_Entity);
    return m_Entity->Origin;
}

// A world cannot be moved: the call returns false and the record's origin stays as it is.
bool CKovoWorld::SetPosition(const Vec3d&)
{
    return false;
}
