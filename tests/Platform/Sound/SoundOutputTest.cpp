// Whether SDL is asked for an audio device: only where a sound server or a
// sound device could take the output; else the null sink serves at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Sound/SoundOutput.h"

namespace {

namespace fs = std::filesystem;

// One row of the table: the files to create under a fresh fake root, the value passed as the pulse
// server (null for none), and whether output may be played.
struct Case {
    const char* name;
    std::vector<const char*> files; // made under the fake root
    const char* pulseServer;
    bool mayPlay;
};

TEST(SoundOutputMayExist, FindsServersAndDevicesAndNothingElse)
{
    // A pcm playback node such as pcmC0D0p makes the answer true, while controlC0, timer and seq
    // alone leave it false; a null and an empty pulse server both count as none.
    const std::vector<Case> cases = {
        {"bare machine", {}, nullptr, false},
        {"only control and timer devices", {"dev/snd/controlC0", "dev/snd/timer", "dev/snd/seq"}, nullptr, false},
        {"empty PULSE_SERVER", {}, "", false},
        {"an ALSA playback device", {"dev/snd/controlC0", "dev/snd/pcmC0D0p"}, nullptr, true},
        {"an OSS device", {"dev/dsp"}, nullptr, true},
        {"a user's pulse server", {"runtime/pulse/native"}, nullptr, true},
        {"a user's pipewire", {"runtime/pipewire-0"}, nullptr, true},
        {"a system-wide pulse server", {"run/pulse/native"}, nullptr, true},
        {"PULSE_SERVER named", {}, "tcp:host", true},
    };
    // The process id in the name keeps test runs that happen at once from sharing one directory.
    const fs::path base = fs::temp_directory_path() / ("kovo-sound-places-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        // The tree is rebuilt for every case, so no file from an earlier row leaks into the next.
        // The three roots exist even when a case lists no files.
        fs::remove_all(base);
        fs::create_directories(base / "dev");
        fs::create_directories(base / "run");
        fs::create_directories(base / "runtime");
        for (const char* file : c.files) {
            fs::create_directories((base / file).parent_path());
            // Only the file's existence matters, so each one is written empty.
            std::ofstream(base / file) << "";
        }
        EXPECT_EQ(SoundOutputMayExist((base / "dev").string(), (base / "run").string(),
                                      (base / "runtime").string(), c.pulseServer),
                  c.mayPlay)
            << c.name;
    }
    // Removes the tree the last case left behind.
    fs::remove_all(base);
}

} // namespace
