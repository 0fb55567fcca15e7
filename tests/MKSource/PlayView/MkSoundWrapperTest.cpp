// The hero's script sounds on the running engine's sound system (null
// sink): voices come from the voices folder, a second request stops the
// first, and missing files, names that leave the folder and switched-off
// sound answer false without playing.
#include "MkSoundWrapper.h"

#include "KovoClock.h"
#include "KovoSoundSystem.h"

#include "RealEngineTestSupport.h"

#include "NaloFileSystem.h"
#include "NaloFolderName.h"
#include "NaloTrace.h"

#include "Engine/VFile.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gametest;
using namespace worldtest;

namespace
{
std::vector<std::string> g_Traces;
void CollectTrace(const char* a_Text)
{
    g_Traces.emplace_back(a_Text != nullptr ? a_Text : "");
}
bool Traced(const std::string& a_Text)
{
    return std::any_of(g_Traces.begin(), g_Traces.end(),
                       [&](const std::string& t) { return t.find(a_Text) != std::string::npos; });
}

class MkSoundWrapperEngine : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "VoiceNL");
        std::filesystem::create_directories(m_Folder / "Sounds");
        for (const char* name : {"harp1.wav", "talk.wav"})
            ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "VoiceNL" / name).string(),
                                             WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                      PLATFORM_SOUND_NULL_RATE, 20000)));
        // The same name in the sounds folder is not the voice.
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / "only.wav").string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE, 20000)));
    }
};

const char* const c_Room = "room 0 0 0 256 128 256\nstart 128 0 128 0\n";
} // namespace

TEST_F(MkSoundWrapperEngine, OneVoiceAtATimeFromTheVoicesFolder)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        AddTraceSink(CollectTrace);
        CRealEngineLevel level("Voice.bsp", c_Room, [](CRecordingGame&) {});
        ASSERT_TRUE(level.m_Ready);
        ASSERT_NE(level.Sound(), nullptr);
        const CNaloFolderName voices(".\\VoiceNL", VFILE_TYPE_PLAIN);
        CMkSoundWrapper wrapper(voices);

        EXPECT_TRUE(wrapper.PlaySound("harp1.wav"));
        CNaloRCPointer<CKovoSound> first = wrapper.GetSound();
        ASSERT_TRUE(first.IsNotNull());
        EXPECT_TRUE(first->IsPlaying());
        EXPECT_FALSE(first->GetIsPositioned());

        EXPECT_TRUE(wrapper.PlaySound("talk.wav"));
        EXPECT_FALSE(first->IsPlaying()) << "the second voice stops the first";
        ASSERT_TRUE(wrapper.GetSound().IsNotNull());
        EXPECT_TRUE(wrapper.GetSound()->IsPlaying());
        first.Release();

        // Not in the voices folder, or outside any folder: nothing plays,
        // and the voice before is stopped all the same.
        CNaloRCPointer<CKovoSound> second = wrapper.GetSound();
        for (const char* name : {"only.wav", "..\\Sounds\\only.wav", "../Sounds/only.wav", ""})
        {
            g_Traces.clear();
            EXPECT_FALSE(wrapper.PlaySound(name)) << name;
            EXPECT_TRUE(wrapper.GetSound().IsNull()) << name;
            EXPECT_TRUE(wrapper.GetSoundDef().IsNull()) << name;
            EXPECT_TRUE(Traced(std::string("CMkSoundWrapper::LoadSound, Cannot preload sound '") + name + "'"))
                << name;
        }
        EXPECT_FALSE(second->IsPlaying());
        second.Release();

        // Sound switched off: an earlier definition does not answer for
        // the new file.
        EXPECT_TRUE(wrapper.LoadSound("harp1.wav"));
        CKovoSoundSystem::SetSoundAllowed(false);
        g_Traces.clear();
        EXPECT_FALSE(wrapper.LoadSound("talk.wav"));
        EXPECT_TRUE(Traced("Soundsystem not available"));
        EXPECT_FALSE(wrapper.PlaySound("harp1.wav"));
        EXPECT_TRUE(wrapper.GetSound().IsNull());
        CKovoSoundSystem::SetSoundAllowed(true);
        RemoveTraceSink(CollectTrace);
    }), 0);
}
