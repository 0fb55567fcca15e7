// How a failed demo step is reported: its reason and the engine's error log.
#include "DemoSteps.h"

#include "Engine/ErrorLog.h"

#include <cstdio>

void DemoFail(const char* a_Step, const std::string& a_Reason)
{
    std::printf("FAILED %s: %s\n", a_Step, a_Reason.c_str());
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        if (ErrorLog_Report(i, &number, &text))
            std::printf("  engine error %d: %s\n", static_cast<int>(number), text != nullptr ? text : "");
    }
    ErrorLog_Clear();
}
