// Shared set-up of the engine tests: the test drivers, the probe callback
// record and a clean error log and driver table for each test.
#pragma once

#include "DriverSystem.h"
#include "Engine.h"
#include "EngineInternal.h"
#include "EngineTestDrivers.h"
#include "ErrorLog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace EngineTest
{
inline std::vector<std::array<int, 3>>& Probes()
{
    static std::vector<std::array<int, 3>> s_Probes;
    return s_Probes;
}

inline int RecordProbe(int a_State, int a_Index, int a_Progress)
{
    Probes().push_back({a_State, a_Index, a_Progress});
    return 1;
}

// Error-log texts (for the names and figures some entries carry).
inline std::vector<std::string> ErrorTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        if (ErrorLog_Report(i, &number, &text))
            texts.emplace_back(text);
    }
    return texts;
}

inline bool AnyErrorContains(const std::string& a_Part)
{
    for (const std::string& text : ErrorTexts())
        if (text.find(a_Part) != std::string::npos)
            return true;
    return false;
}

class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorLog_Clear();
        Probes().clear();
        for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
            DriverSystem_EnableDriver(i, 1);
        DriverSystem_SetQueryCallback(RecordProbe);
        geEngine_SetRenderFlagWord(0);
        geEngine_SetBeginFrameCallback(nullptr);
    }

    void TearDown() override
    {
        geEngine_Free(m_Engine);
        m_Engine = nullptr;
        EngineTestDrivers::UninstallAll();
        DriverSystem_SetQueryCallback(nullptr);
    }

    geEngine* Create()
    {
        m_Engine = geEngine_Create(reinterpret_cast<void*>(0x1234), "Test application", "drivers",
                                   GE_ENGINE_VERSION);
        return m_Engine;
    }

    std::vector<std::string> DriverNames()
    {
        std::vector<std::string> names;
        for (Driver* d = DriverSystem_GetNextDriver(m_Engine, nullptr); d != nullptr;
             d = DriverSystem_GetNextDriver(m_Engine, d))
        {
            const char* name = nullptr;
            Driver_GetName(d, &name);
            names.emplace_back(name);
        }
        return names;
    }

    // The first driver whose library is table entry a_Index.
    Driver* DriverOf(int a_Index)
    {
        for (Driver* d = DriverSystem_GetNextDriver(m_Engine, nullptr); d != nullptr;
             d = DriverSystem_GetNextDriver(m_Engine, d))
            if (Driver_GetTableIndex(d) == a_Index)
                return d;
        return nullptr;
    }

    // Creates the engine with one good driver in entry 1 and starts its first mode.
    bool StartWith(const EngineTestDrivers::DriverSetup& a_Setup)
    {
        EngineTestDrivers::Install(1, a_Setup);
        if (Create() == nullptr)
            return false;
        Driver* d = DriverOf(1);
        if (d == nullptr)
            return false;
        return geEngine_SetDriverAndMode(m_Engine, d, Driver_GetNextMode(d, nullptr)) != 0;
    }

    geEngine* m_Engine = nullptr;
};
} // namespace EngineTest
