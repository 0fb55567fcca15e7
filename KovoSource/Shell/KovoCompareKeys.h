// Compare functions of the framework's name-sorted lists (key, element) ->
// 0 key before element, 1 equal, 2 after. They decide which lookups ignore
// case: bitmap names do; sub-level, game-object, actor-definition,
// sound-definition and entity-class names do not.
//
// Each is a template over its element class, so the list of any class with
// the named accessor takes it directly; the element type is deduced from the
// list's compare-function type:
//   CNaloSortedList<CNaloRCPointer<CKovoBitmap>, std::string> list(CompareKeyWithBitmapName);
// Counted elements assert "m_Pointer" when null; plain pointers assert
// "a_Element" (a null entry is a broken list, never a name).
#pragma once

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloRCPointer.h"

#include <string>

// Counted CKovoSubLevel; CKovoSubLevel::GetName.
template <class TSubLevel>
int CompareKeyWithSubLevelName(const std::string& a_Key, const CNaloRCPointer<TSubLevel>& a_Element)
{
    return NaloCompareStrings(a_Key, a_Element->GetName());
}

// Counted CKovoActorDef; CKovoActorDef::GetName.
template <class TActorDef>
int CompareKeyWithActorDefName(const std::string& a_Key, const CNaloRCPointer<TActorDef>& a_Element)
{
    return NaloCompareStrings(a_Key, a_Element->GetName());
}

// Counted CKovoBitmap; CKovoBitmap::GetName, without regard to case.
template <class TBitmap>
int CompareKeyWithBitmapName(const std::string& a_Key, const CNaloRCPointer<TBitmap>& a_Element)
{
    return NaloCompareStringsNoCase(a_Key, a_Element->GetName());
}

// CKovoGO pointer; CKovoGO::GetName.
template <class TGameObject>
int CompareKeyWithGameObjectName(const std::string& a_Key, TGameObject* const& a_Element)
{
    NALO_ASSERT(a_Element);
    return NaloCompareStrings(a_Key, a_Element->GetName());
}

// Counted CKovoSoundDef; CKovoSoundDef::GetFileName.
template <class TSoundDef>
int CompareKeyWithSoundDefFileName(const std::string& a_Key, const CNaloRCPointer<TSoundDef>& a_Element)
{
    return NaloCompareStrings(a_Key, a_Element->GetFileName());
}

// Counted CKovoSound; the engine sound channel handle (CKovoSound::PeekSound)
// as an integer.
template <class TSound>
int CompareKeyWithSoundHandle(const int& a_Key, const CNaloRCPointer<TSound>& a_Element)
{
    return NaloCompareInts(a_Key, static_cast<int>(a_Element->PeekSound()));
}

// CKovoEntitySet pointer; CKovoEntitySet::GetName, the entity class name.
template <class TEntitySet>
int CompareKeyWithEntitySetName(const std::string& a_Key, TEntitySet* const& a_Element)
{
    NALO_ASSERT(a_Element);
    return NaloCompareStrings(a_Key, a_Element->GetName());
}
