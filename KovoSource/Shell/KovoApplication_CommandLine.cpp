// The command line and the level viewer's choice of a level file.
#include "KovoApplication.h"

#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloText.h"
#include "NaloTrace.h"

#include "Window/PlatformDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Printed one entry per trace line, once, after the whole command line has been read, whenever any
// argument was unknown or malformed or help was asked for.
const char* const c_Usage[] = {
    "Usage: ",
    "-map <<file>>",
    "       Loads <<file>> emulating the (silly) behavior of ZAzod",
    "       The file is expected to be in a subdirectory Levels",
    "       NB: Do *not* specify the extension for the file (.bsp)",
    "",
    "-file <<file>>",
    "       Loads <<file>> (exactly as specified, fullpaths allowed",
    "       NB: you *must* specify the extension for the file too.",
    "",
    "-gamma <<number>>",
    "       Sets the gamma correction to <<number>>",
};

// Option names match without regard to case, so "-MAP", "/Map" and "-map" all select the same
// branch.
bool Is(const std::string& a_Option, const char* a_Name)
{
    return NaloSameNoCase(a_Option, a_Name);
}
} // namespace

void CKovoApplication::ProcessCommandLine()
{
    NaloTraceString(NaloFormat("CKovoApplication::ProcessCommandLine(): '%s'", m_CommandLine.c_str()));
    // Set by every error and by the help switches. An option that matches none of the names is
    // skipped silently and does not set it.
    bool usage = false;
    size_t position = 0;
    // GetNextWord moves position past each word it returns, and the loop stops at the first empty
    // word.
    for (std::string word = GetNextWord(m_CommandLine, position); !word.empty();
         word = GetNextWord(m_CommandLine, position))
    {
        // Both '-' and '/' start an option. Any other word is reported and skipped, and reading
        // goes on with the next word.
        if (word[0] != '-' && word[0] != '/')
        {
            NaloError(__FILE__, __LINE__, NaloFormat("Unknown argument '%s'.", word.c_str()));
            usage = true;
            continue;
        }
        const std::string option = word.substr(1);
        if (Is(option, "map") || Is(option, "file"))
        {
            const std::string argument = GetNextWord(m_CommandLine, position);
            if (argument.empty())
            {
                NaloError(__FILE__, __LINE__, NaloFormat("Missing filename after '%s' command.", option.c_str()));
                usage = true;
            }
            // "-map e1m1" gives "Levels\e1m1.bsp", while "-file C:\x.bsp" is kept as given. When
            // several appear, the last one wins.
            m_LevelFileName = Is(option, "map") ? "Levels\\" + argument + ".bsp" : argument;
        }
        else if (Is(option, "game"))
            m_LevelViewer = false;
        else if (Is(option, "gamma"))
        {
            const std::string argument = GetNextWord(m_CommandLine, position);
            float gamma = 0.0f;
            // Only a number read by sscanf is taken. "-gamma 1.5" sets 1.5, and "-gamma 1.5x" also
            // reads 1.5. "-gamma abc" or a missing word keeps the old gamma and asks for the usage
            // text.
            if (std::sscanf(argument.c_str(), "%f", &gamma) == 1)
                m_Gamma = gamma;
            else
            {
                NaloError(__FILE__, __LINE__,
                          NaloFormat("Command '%s' must be followed by a valid number.", option.c_str()));
                usage = true;
            }
        }
        else if (Is(option, "?") || Is(option, "h"))
            usage = true;
    }
    if (usage)
        for (const char* line : c_Usage)
            NaloTraceString(line);
}

bool CKovoApplication::SelectLevelFile()
{
    // The dialog's buffers are of a fixed size: a longer remembered name is
    // cut to fit, not written past the buffer's end.
    std::vector<char> file(FILE_BUFFER_SIZE, '\0');
    std::vector<char> title(FILE_BUFFER_SIZE, '\0');
    const std::string& last = m_LastFileNameUsed.GetValue();
    // At most size - 1 bytes are copied, so the zero at the end survives. A remembered name of 600
    // characters keeps its first 511.
    std::memcpy(file.data(), last.data(), std::min(last.size(), file.size() - 1));
    // Pairs of a description and a pattern, each ended by a zero; the literal's own final zero
    // closes the list.
    static const char c_Filter[] = "Level files\0*.bsp\0All\0*.*\0";

    OPENFILENAMEA dialog{};
    dialog.lStructSize = 76;
    dialog.lpstrFilter = c_Filter;
    dialog.nFilterIndex = 0;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrFileTitle = title.data();
    dialog.nMaxFileTitle = static_cast<DWORD>(title.size());
    dialog.lpstrInitialDir = ".\\Levels";
    dialog.lpstrTitle = "Select a .BSP file to view";
    // OFN_NOCHANGEDIR keeps the process's working directory, so the relative ".\Levels" and
    // "Levels\..." names stay meaningful after the dialog.
    dialog.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&dialog))
    {
        // A dialog that cannot be shown (headless) answers cancel; the log
        // says why.
        if (CommDlgExtendedError() == CDERR_DIALOGFAILURE)
            NaloTrace("SelectLevelFile(): %s; answering cancel", PlatformDialogFailure().c_str());
        return false;
    }
    // Forces a terminator at the buffer's end before the name is copied into the std::string.
    file.back() = '\0';
    m_LevelFileName = file.data();
    // The chosen name becomes the starting name of the next dialog.
    m_LastFileNameUsed.SetValue(m_LevelFileName);
    return true;
}
