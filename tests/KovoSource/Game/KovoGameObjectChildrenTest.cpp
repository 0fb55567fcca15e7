// Parent and child links, object filters and factories.
#include "GameTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoGOFilter.h"

#include "NaloSetting.h"

#include <gtest/gtest.h>

using gametest::CRecordingGO;
using gametest::FailedCheck;

namespace
{
class ParentChild : public gametest::GameTest
{
};
} // namespace

// The member passed to AddChild receives the child. Deleting the child sets that member back to
// null and removes the child from the parent. The recorded "actor linked" shows the parent's
// removal hook ran before the link was cut.
TEST_F(ParentChild, ADyingChildClearsTheMemberAndTellsItsParentFirst)
{
    CRecordingGO parent("enemy");
    CKovoGO* actor = nullptr;
    auto* child = new CRecordingGO("actor");
    parent.AddChild(child, &actor);
    EXPECT_EQ(actor, child);
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(child->GetParent(), &parent);
    EXPECT_TRUE(parent.IsChild(child));
    delete child;
    EXPECT_EQ(actor, nullptr);
    EXPECT_EQ(parent.GetChildCount(), 0);
    // The parent's hook ran while the child was still linked.
    EXPECT_EQ(parent.m_RemovedChildren, std::vector<std::string>{"actor linked"});
}

TEST_F(ParentChild, ADyingParentUnlinksItsChildrenInOrderAndLeavesThemAlive)
{
    // Switching on the parent-child debug setting makes the destructor trace each removal; the
    // test reads these traces below.
    SetSwitch(GET_GLOBAL_SETTING_DebugParentChild(), true);
    auto* parent = new CRecordingGO("hero");
    CRecordingGO a("a");
    CRecordingGO b("b");
    CRecordingGO c("c");
    // A member that already holds the child is allowed; only a member pointing at another object
    // is refused.
    CKovoGO* light = &b; // a member that already points at the child is accepted
    parent->AddChild(&a, nullptr);
    parent->AddChildWithoutParentMember(&c);
    parent->AddChild(&b, &light);
    // Children keep insertion order whichever add method was used, so b, added third, is at index
    // 2. The traced removals follow the same order: a, c, b.
    EXPECT_EQ(parent->GetChild(2), &b);
    delete parent;
    for (CRecordingGO* child : {&a, &b, &c})
        EXPECT_FALSE(child->HasParent()) << child->GetName();
    // Once the parent is gone, GetParent fails its check, so HasParent is the way to ask.
    EXPECT_EQ(FailedCheck([&] { a.GetParent(); }), "m_Parent!=0");
    std::vector<std::string> removals;
    for (const std::string& line : TraceLines())
        if (line.find("removes child") != std::string::npos && line.find("~CKovoGO") != std::string::npos)
            removals.push_back(line);
    EXPECT_EQ(removals, (std::vector<std::string>{"CKovoGO::~CKovoGO(): parent hero removes child a",
                                                  "CKovoGO::~CKovoGO(): parent hero removes child c",
                                                  "CKovoGO::~CKovoGO(): parent hero removes child b"}));
}

// Each refusal fails its check before anything changes: the child stays without a parent and the
// parent has no children.
TEST_F(ParentChild, BrokenLinksAreRefused)
{
    CRecordingGO parent("parent");
    CRecordingGO other("other");
    CRecordingGO child("child");
    CKovoGO* member = &other;
    EXPECT_EQ(FailedCheck([&] { parent.AddChild(nullptr, nullptr); }), "a_Child != 0");
    EXPECT_EQ(FailedCheck([&] { parent.AddChild(&child, &member); }),
              "((*a_ParentMember)==0) || ((*a_ParentMember)==a_Child)");
    EXPECT_FALSE(child.HasParent()); // refused before anything changed
    EXPECT_EQ(parent.GetChildCount(), 0);
    parent.AddChildWithoutParentMember(&child);
    EXPECT_EQ(FailedCheck([&] { other.AddChild(&child, nullptr); }), "a_Child->m_Parent == 0");

    // A hook that adds to the same parent while it runs.
    CRecordingGO second("second");
    // A hook that adds a child to the same parent while AddChild is running trips the children
    // lock.
    parent.m_OnAddChild = [&](CKovoGO*) { parent.AddChildWithoutParentMember(&second); };
    CRecordingGO third("third");
    EXPECT_EQ(FailedCheck([&] { parent.AddChildWithoutParentMember(&third); }), "! m_ChildrenLocked");
}

namespace
{
bool IsNamedA(CKovoGO* a_GO)
{
    return a_GO->GetName() == "a";
}
} // namespace

TEST_F(ParentChild, FiltersAndTheirClonesAcceptAlike)
{
    CRecordingGO a("a");
    CRecordingGO b("b");
    CKovoGOFilter all;
    EXPECT_TRUE(all.Accept(&a));
    EXPECT_TRUE(all.Accept(&b));
    CKovoGOFilter onlyA(IsNamedA);
    std::unique_ptr<CKovoGOFilter> clone(onlyA.Clone());
    for (CKovoGO* go : {static_cast<CKovoGO*>(&a), static_cast<CKovoGO*>(&b)})
        EXPECT_EQ(clone->Accept(go), onlyA.Accept(go));
    EXPECT_FALSE(clone->Accept(&b));
}

namespace
{
struct LampEntity
{
    const char* m_Name;
    bool m_Active;
};

// Records which waypoint system the two-argument overload received. The plain factory never calls
// that overload, so the value stays null until the waypoint factory runs.
CKovoWayPointSystem* g_SeenWayPoints = nullptr;

class Lamp : public CRecordingGO
{
public:
    using CRecordingGO::CRecordingGO;
    // An inactive entity makes no object. An active one is named through MakeObjectName, giving a
    // name that starts with the entity name followed by "#".
    static CKovoGO* CreateFromEntity(LampEntity* a_Entity)
    {
        if (!a_Entity->m_Active)
            return nullptr;
        return new Lamp(CKovoGO::MakeObjectName(a_Entity->m_Name, "Lamp"));
    }
    static CKovoGO* CreateFromEntity(CKovoWayPointSystem* a_WayPoints, LampEntity* a_Entity)
    {
        g_SeenWayPoints = a_WayPoints;
        return CreateFromEntity(a_Entity);
    }
};
} // namespace

TEST_F(ParentChild, FactoriesMakeObjectsFromTheirEntities)
{
    const CEntityName name("Lamp");
    CNaloRCPointer<CKovoGOFactory> plain(new CKovoGOFactoryTemplate<Lamp, LampEntity>(name));
    CNaloRCPointer<CKovoGOFactory> walking(new CKovoGOFactoryTemplateWP<Lamp, LampEntity>(name));
    EXPECT_EQ(plain->GetEntityName().GetName(), "Lamp");

    LampEntity lit{"hall", true};
    LampEntity off{nullptr, false};
    // Any distinct non-null pointer serves as the waypoint system here, because Lamp only stores
    // it for comparison.
    auto* wayPoints = reinterpret_cast<CKovoWayPointSystem*>(&lit);
    std::unique_ptr<CKovoGO> made(plain->CreateFromEntity(wayPoints, &lit));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName().rfind("hall#", 0), 0u);
    EXPECT_EQ(g_SeenWayPoints, nullptr);
    EXPECT_EQ(plain->CreateFromEntity(wayPoints, &off), nullptr);
    // The waypoint factory passes its waypoint argument on to Lamp's two-argument overload, which
    // records it.
    std::unique_ptr<CKovoGO> walker(walking->CreateFromEntity(wayPoints, &lit));
    EXPECT_EQ(g_SeenWayPoints, wayPoints);
}
