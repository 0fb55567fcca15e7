// A minimal driver library: DriverHook hands out a record with two versions.
#include <cstdint>

namespace
{
struct TestDriverRecord
{
    int32_t m_Version;
    int32_t m_SubVersion;
    int32_t m_Calls;
};
TestDriverRecord g_Record = {100, 3, 0};
} // namespace

extern "C" __attribute__((visibility("default"))) int DriverHook(void** a_Interface)
{
    ++g_Record.m_Calls;
    *a_Interface = &g_Record;
    return 1;
}
