// Weak references: shared by all holders, null once the object is gone,
// deleted by whoever drops the last count, never made when not asked for.
#include "GameTestSupport.h"
#include "KovoObject.h"
#include "KovoObjectReference.h"

#include "NaloDebugSwitches.h"

#include <gtest/gtest.h>

namespace
{
CKovoObject* g_SeenInDestructor = nullptr;

// Asks its own reference what it sees while its destructor runs.
class Watched : public CKovoObject
{
public:
    ~Watched() override
    {
        if (m_Reference != nullptr)
            g_SeenInDestructor = (*m_Reference)->GetObject();
    }
    CNaloRCPointer<CKovoObjectReference>* m_Reference = nullptr;
};

// In a private folder: releasing counted objects reads a debug switch.
class KovoObject : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GET_GLOBAL_SETTING_DebugCleanup(); // made before the objects are counted
    }
};
} // namespace

TEST_F(KovoObject, HoldersShareOneReferenceThatOutlivesTheObject)
{
    const int liveBefore = CNaloObject::GetLiveCount();
    Watched* object = new Watched;
    EXPECT_FALSE(object->HasReference());
    CNaloRCPointer<CKovoObjectReference> first = object->GetReference();
    CNaloRCPointer<CKovoObjectReference> second = object->GetReference();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetUseCount(), 3); // the object's count and two holders'
    EXPECT_EQ(first->GetObject(), object);

    // A derived destructor still sees the object; afterwards every holder sees null.
    object->m_Reference = &first;
    CKovoObject* address = object;
    g_SeenInDestructor = nullptr;
    delete object;
    EXPECT_EQ(g_SeenInDestructor, address);
    EXPECT_EQ(first->GetObject(), nullptr);
    EXPECT_EQ(second->GetObject(), nullptr);
    EXPECT_EQ(first->GetUseCount(), 2);
    first.Release();
    EXPECT_EQ(second->GetUseCount(), 1);
    second.Release();
    EXPECT_EQ(CNaloObject::GetLiveCount(), liveBefore);
}

TEST_F(KovoObject, AnUnheldReferenceDiesWithTheObjectAndNoneIsMadeUnasked)
{
    const int liveBefore = CNaloObject::GetLiveCount();
    Watched* object = new Watched;
    object->GetReference(); // the temporary holder lets go at once
    EXPECT_TRUE(object->HasReference());
    EXPECT_EQ(CNaloObject::GetLiveCount(), liveBefore + 2);
    delete object;
    EXPECT_EQ(CNaloObject::GetLiveCount(), liveBefore);

    Watched* never = new Watched;
    EXPECT_EQ(CNaloObject::GetLiveCount(), liveBefore + 1);
    delete never;
    EXPECT_EQ(CNaloObject::GetLiveCount(), liveBefore);
}
