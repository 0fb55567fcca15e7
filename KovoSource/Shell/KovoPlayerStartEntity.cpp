// The layouts of the player's start records.
#include "KovoPlayerStartEntity.h"

#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Every member has an entry, Reserved and Version1011 included, so the loaded class must lay out
// all four fields.
const geEntity_FieldLayout c_PlayerStartFields[] = {
    GE_ENTITY_FIELD(KovoPlayerStartEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoPlayerStartEntity, Reserved, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoPlayerStartEntity, Heading, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoPlayerStartEntity, Version1011, ENTITY_KIND_INT),
};
const geEntity_FieldLayout c_DeathMatchStartFields[] = {
    GE_ENTITY_FIELD(KovoDeathMatchStartEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoDeathMatchStartEntity, Heading, ENTITY_KIND_FLOAT),
};
// The check-point record carries its position only.
const geEntity_FieldLayout c_PlayerCheckPointFields[] = {
    GE_ENTITY_FIELD(KovoPlayerCheckPointEntity, Origin, ENTITY_KIND_POINT),
};

// Shared by the check functions: passes the class name with one layout's table, field count and
// record size.
bool Check(const geEntitySet* a_Set, const char* a_ClassName, const CEntityLayout& a_Layout)
{
    return geEntitySet_CheckClassLayout(a_Set, a_ClassName, a_Layout.Fields, a_Layout.FieldCount,
                                        a_Layout.RecordSize);
}
} // namespace

// Each count comes from std::size of its array, so adding an entry updates it; each size is the
// struct's sizeof under host alignment.
const CEntityLayout g_PlayerStartLayout = {c_PlayerStartFields, static_cast<int32_t>(std::size(c_PlayerStartFields)),
                                           sizeof(KovoPlayerStartEntity)};
const CEntityLayout g_DeathMatchStartLayout = {c_DeathMatchStartFields,
                                               static_cast<int32_t>(std::size(c_DeathMatchStartFields)),
                                               sizeof(KovoDeathMatchStartEntity)};
const CEntityLayout g_PlayerCheckPointLayout = {c_PlayerCheckPointFields,
                                                static_cast<int32_t>(std::size(c_PlayerCheckPointFields)),
                                                sizeof(KovoPlayerCheckPointEntity)};

bool CheckPlayerStartLayout(const geEntitySet* a_Set)
{
    // The class name has to match the level's entity class spelling exactly, or the check compares
    // against another class.
    return Check(a_Set, "PlayerStart", g_PlayerStartLayout);
}

bool CheckDeathMatchStartLayout(const geEntitySet* a_Set)
{
    return Check(a_Set, "DeathMatchStart", g_DeathMatchStartLayout);
}
