// Test helpers of the world mechanisms: a generated level loaded as a
// sub-level with the player under scripted input, the mechanisms' factories
// and a compiled level script whose handlers record the events they get.
#pragma once

#include "PlayerTestSupport.h"

#include "KovoModel.h"
#include "KovoModelMechanismsLink.h"

#include <string>
#include <vector>

namespace mechtest
{
// The names of the events fired into the level script, in order.
std::vector<std::string>& Events();

class MechanismsTest : public playertest::PlayerTest
{
protected:
    void SetUp() override;

    // Writes the level and a script with a recording handler for each of
    // a_Events, loads the sub-level with its objects and script, and gives
    // the player its camera.
    void LoadWithScript(const std::string& a_Description, const std::vector<std::string>& a_Events);
    // The sub-level's frame of 20 ms: every active object, the player too.
    void Step(int32_t a_Step = 20);
    template <class Pred>
    bool StepsUntil(Pred a_Pred, int a_Max = 500)
    {
        for (int i = 0; i < a_Max; ++i)
        {
            if (a_Pred())
                return true;
            Step();
        }
        return a_Pred();
    }
    template <class T>
    T* Object(const std::string& a_NaloName) const
    {
        return dynamic_cast<T*>(m_SubLevel->FindGameObjectByNaloName(a_NaloName));
    }
    int CountEvents(const std::string& a_Event) const;
    // Moves the first key of the model's path from time 0 to a_Start, so
    // that the path starts later.
    static void StartPathAt(CKovoModel* a_Model, float a_Start);

    CKovoModelMechanismsLink m_ModelMechanisms;
};
} // namespace mechtest
