// Library loading by Windows names, failures, built-in libraries and the counter.
#include "Library/PlatformLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace
{
struct Record
{
    int32_t m_Version;
    int32_t m_SubVersion;
    int32_t m_Calls;
};
using DriverHookFunction = int (*)(void**);

TEST(PlatformLibrary, LoadsTheSharedLibraryOfADllNameWithoutRegardToCase)
{
    HMODULE module = LoadLibraryA(".\\Drivers\\TestDrv.dll");
    ASSERT_NE(module, nullptr) << PlatformLibraryErrorText();
    // Another spelling of the same file is the same library with one more use.
    HMODULE again = LoadLibraryA("DRIVERS/testdrv.DLL");
    EXPECT_EQ(again, module);

    auto hook = reinterpret_cast<DriverHookFunction>(GetProcAddress(module, "DriverHook"));
    ASSERT_NE(hook, nullptr);
    void* record = nullptr;
    EXPECT_EQ(hook(&record), 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<Record*>(record)->m_Version, 100);
    EXPECT_EQ(static_cast<Record*>(record)->m_SubVersion, 3);

    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);

    EXPECT_EQ(PlatformLibraryPath(module), "Drivers/TestDrv.so");
    EXPECT_EQ(PlatformLibraryErrorText(), "");

    EXPECT_EQ(FreeLibrary(again), TRUE);
    EXPECT_NE(GetProcAddress(module, "DriverHook"), nullptr); // still loaded once
    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(FreeLibrary(module), FALSE);
    EXPECT_EQ(GetProcAddress(module, "DriverHook"), nullptr);
    EXPECT_EQ(PlatformLibraryPath(module), "");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(PlatformLibrary, MissingAndBrokenLibrariesFailCleanly)
{
    // Each failure names the host path it tried and the system's reason.
    EXPECT_EQ(LoadLibraryA(".\\Drivers\\GlideDrv.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(PlatformLibraryErrorText(), "Drivers/GlideDrv.so: No such file or directory");
    EXPECT_EQ(LoadLibraryA("NoFolder\\D3DDrv.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "NoFolder/D3DDrv.so: No such file or directory");
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    // A folder of that name is no library either.
    std::filesystem::create_directories("Folder.so");
    EXPECT_EQ(LoadLibraryA("Folder.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "./Folder.so: not a file");
    // A file in place of a folder on the way.
    std::ofstream("Plain") << "x";
    EXPECT_EQ(LoadLibraryA("Plain\\SoftDrv.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "Plain/SoftDrv.so: Not a directory");

    std::filesystem::create_directories("Broken");
    std::ofstream("Broken/D3DDrvRGB.so") << "not a shared library";
    EXPECT_EQ(LoadLibraryA("Broken\\D3DDrvRGB.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    // The loader's reason after the path, which is said once.
    const std::string text = PlatformLibraryErrorText();
    EXPECT_EQ(text.rfind("Broken/D3DDrvRGB.so: ", 0), 0u) << text;
    EXPECT_EQ(text.find("D3DDrvRGB", 10), std::string::npos) << text;
    EXPECT_GT(text.size(), std::string("Broken/D3DDrvRGB.so: ").size()) << text;

    // A library cut short after its headers is refused before the loader
    // maps it past its end (the loader's write there would kill the process).
    for (const size_t keep : {size_t{100}, size_t{3000}})
    {
        std::filesystem::create_directories("Short");
        std::ifstream whole("Drivers/TestDrv.so", std::ios::binary);
        std::string bytes(keep, '\0');
        ASSERT_TRUE(whole.read(bytes.data(), static_cast<std::streamsize>(keep)));
        std::ofstream("Short/TestDrv.so", std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(LoadLibraryA("Short\\TestDrv.dll"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        const std::string said = "Short/TestDrv.so: file too short (cut off?): " + std::to_string(keep) + " bytes";
        EXPECT_EQ(PlatformLibraryErrorText().rfind(said, 0), 0u) << PlatformLibraryErrorText();
    }

    // A folder that cannot be entered is named as such, not as a missing
    // file (root enters any folder).
    if (::geteuid() != 0)
    {
        std::filesystem::create_directories("Closed");
        std::filesystem::permissions("Closed", std::filesystem::perms::none);
        EXPECT_EQ(LoadLibraryA("Closed\\SoftDrv.dll"), nullptr);
        EXPECT_EQ(PlatformLibraryErrorText(), "Closed/SoftDrv.so: Permission denied");
        std::filesystem::permissions("Closed", std::filesystem::perms::owner_all);
    }

    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
    EXPECT_EQ(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)), FALSE);
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "DriverHook"), nullptr);
}

TEST(PlatformLibrary, HostPathReplacesTheDllExtension)
{
    EXPECT_EQ(PlatformLibraryHostPath("X.dll"), "./X.so");
    EXPECT_EQ(PlatformLibraryHostPath("X"), "./X.so");
    EXPECT_EQ(PlatformLibraryHostPath("Lib\\Y.DLL"), "Lib/Y.so");
}

FARPROC BuiltinLookup(const char* a_Name)
{
    static intptr_t (*create)() = [] { return intptr_t{42}; };
    return std::string(a_Name) == "DirectSoundCreate" ? reinterpret_cast<FARPROC>(create) : nullptr;
}

TEST(PlatformLibrary, BuiltinLibrariesAreFoundByNameInAnyFolder)
{
    ASSERT_TRUE(PlatformRegisterBuiltinLibrary("DSOUND.DLL", BuiltinLookup));
    EXPECT_FALSE(PlatformRegisterBuiltinLibrary("dsound.dll", BuiltinLookup));
    HMODULE module = LoadLibraryA("C:\\Windows\\System\\dsound.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("DSOUND.DLL"), module);
    FARPROC create = GetProcAddress(module, "DirectSoundCreate");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(create)(), 42);
    EXPECT_EQ(GetProcAddress(module, "DirectSoundEnumerateA"), nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);
    PlatformUnregisterBuiltinLibrary("DSOUND.DLL");
    EXPECT_EQ(LoadLibraryA("DSOUND.DLL"), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(PlatformLibrary, PerformanceCounterRunsAtItsFrequency)
{
    LARGE_INTEGER frequency;
    ASSERT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
    EXPECT_EQ(frequency.QuadPart, 10000000);
    LARGE_INTEGER before;
    LARGE_INTEGER after;
    ASSERT_EQ(QueryPerformanceCounter(&before), TRUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(QueryPerformanceCounter(&after), TRUE);
    const LONGLONG elapsed = after.QuadPart - before.QuadPart;
    EXPECT_GE(elapsed, frequency.QuadPart / 50);     // at least 20 ms
    EXPECT_LT(elapsed, frequency.QuadPart * 10);     // and not absurd
    EXPECT_EQ(QueryPerformanceFrequency(nullptr), FALSE);
}
} // namespace
