/*
 * Supports the world mechanism tests with a script function, Record, that appends its first
 * argument to one shared event list. SetUp registers the mechanisms' factories in name order and
 * installs the mechanisms link, then empties the list. LoadWithScript loads the level, compiles
 * and writes a script whose handler for each named event calls Record with the event's name, then
 * declares the group objects and loads that script. Step advances time before running the
 * sub-level's frame, and StartPathAt moves a model path's first translation key to a later time.
 */
#include "MechanismsTestSupport.h"

#include "WorldTestSupport.h"

#include "Actor/Motion.h"
#include "Actor/Path.h"
#include "World/World.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDiagnostics.h"
#include "NSVnt.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace UnitBuilder;

namespace mechtest
{
std::vector<std::string>& Events()
{
    // A function-local static, so the script function and the tests share one list that lasts
    // across tests until SetUp clears it.
    static std::vector<std::string> s_Events;
    return s_Events;
}

namespace
{
CNSVnt Record(const CNSArgList& a_Args)
{
    // Only the first argument is kept, and it must be a string. The returned value is empty.
    Events().push_back(a_Args.at(0).GetString());
    return CNSVnt();
}
} // namespace

void MechanismsTest::SetUp()
{
    PlayerTest::SetUp();
    CNSDiagnostics::Instance().Reset(false);
    m_Game.m_ScriptEnv.SetNil(NSHandle{0});
    m_Game.m_ScriptEnv.AddFunction("Record", Record);
    for (const CNaloRCPointer<CKovoGOFactory>& factory : CKovoModelMechanismsLink::CreateFactories())
        m_Game.m_Factories.push_back(factory);
    // Sorting by entity name gives the factory list a fixed order, whatever order CreateFactories
    // returns.
    std::sort(m_Game.m_Factories.begin(), m_Game.m_Factories.end(),
              [](const CNaloRCPointer<CKovoGOFactory>& a_A, const CNaloRCPointer<CKovoGOFactory>& a_B) {
                  return a_A->GetEntityName().GetName() < a_B->GetEntityName().GetName();
              });
    m_ModelMechanisms.SetWayPointBuilder(&m_Builder);
    CKovoPlayerMechanismsLink::Install(&m_ModelMechanisms);
    // Cleared last, so each test sees only its own events.
    Events().clear();
}

void MechanismsTest::LoadWithScript(const std::string& a_Description, const std::vector<std::string>& a_Events)
{
    Load(a_Description);
    // A failed assertion inside Load only returns from Load, so the failure is checked here to
    // stop before writing a script.
    if (::testing::Test::HasFatalFailure())
        return;
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    CNSNativeFunction* record = builder.AddNativeFunction("Record", NST_VOID, {{"what", NST_STRING}});
    for (const std::string& event : a_Events)
    {
        // The events with arguments take them; the handler records its name alone.
        std::vector<Param> params;
        // These two events carry arguments, so their handlers are declared with them. The handler
        // still passes only its event name to Record.
        if (event == "MotionCommand")
            params = {{"text", NST_STRING}, {"time", NST_DOUBLE}};
        else if (event == "OnHitCommand")
            params = {{"amount", NST_DOUBLE}, {"zero", NST_INT}};
        CNSEventHandler* handler = builder.AddEventHandler(object, event, NST_VOID, params);
        builder.SetBody(handler, Body(Eval(Call(record, Args(Str(event))))));
    }
    ASSERT_TRUE(builder.Finish());
    std::string error;
    // The script file must be written before the group objects are declared and the script is
    // loaded.
    ASSERT_TRUE(builder.WriteFile("Levels/Test.nso", error)) << error;
    ASSERT_TRUE(m_SubLevel->DeclareGroupObjects());
    ASSERT_TRUE(m_SubLevel->LoadScript());
}

void MechanismsTest::Step(int32_t a_Step)
{
    // Time advances first, so the frame sees the new time.
    Advance(a_Step);
    m_SubLevel->OnFrameCall();
}

int MechanismsTest::CountEvents(const std::string& a_Event) const
{
    return static_cast<int>(std::count(Events().begin(), Events().end(), a_Event));
}
} // namespace mechtest

namespace mechtest
{
void MechanismsTest::StartPathAt(CKovoModel* a_Model, float a_Start)
{
    // Takes path 0 of the model's motion, replaces the key at time 0 on the translation channel
    // with an identity key at a_Start.
    gePath* path = geMotion_GetPath(geWorld_GetModelMotion(a_Model->GetEngineModel()), 0);
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(gePath_RemoveKey(path, 0, GE_PATH_TRANSLATION_CHANNEL));
    Xform at;
    Xform_SetIdentity(&at);
    ASSERT_TRUE(gePath_AddKey(path, GE_PATH_TRANSLATION_CHANNEL, a_Start, &at));
}
} // namespace mechtest
