// The program's command line: the input's zero bytes split it into words
// (argv after the program's name). Any words give a run with options inside
// their limits, the usage, or one refusal on stderr; never a crash. What a
// run hands to the framework splits, with the framework's own word reader,
// into exactly the options kovo accepted.
#include "KovoProgramOptions.h"

#include "NaloText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

namespace
{
void Check(bool a_Good)
{
    if (!a_Good)
        std::abort();
}

// The text the stream received, which is then closed.
std::string Taken(FILE* a_Stream, char*& a_Buffer, size_t& a_Size)
{
    std::fclose(a_Stream);
    std::string text(a_Buffer != nullptr ? std::string(a_Buffer, a_Size) : std::string());
    std::free(a_Buffer);
    return text;
}

bool IsOption(const std::string& a_Word, const char* a_Name)
{
    return a_Word.size() >= 2 && (a_Word[0] == '-' || a_Word[0] == '/') && strcasecmp(a_Word.c_str() + 1, a_Name) == 0;
}

bool EndsWith(const std::string& a_Text, const std::string& a_End)
{
    return a_Text.size() >= a_End.size() && a_Text.compare(a_Text.size() - a_End.size(), a_End.size(), a_End) == 0;
}

// The framework's reading of the options a run hands over agrees with what
// kovo took from them.
void CheckFrameworkWords(const KovoProgramOptions& a_Options)
{
    const std::string& line = a_Options.m_CommandLine;
    std::vector<std::string> words;
    size_t position = 0;
    for (std::string word = GetNextWord(line, position); !word.empty(); word = GetNextWord(line, position))
        words.push_back(word);
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    Check(joined == line && line.find_first_of("\t") == std::string::npos);
    bool game = false;
    bool usage = false;
    std::string level;
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string& word = words[i];
        if (IsOption(word, "map") || IsOption(word, "file") || IsOption(word, "gamma"))
        {
            Check(i + 1 < words.size());
            const std::string& argument = words[++i];
            if (IsOption(word, "gamma"))
            {
                // The framework reads the number its own way, as a float:
                // kovo's check is made on a double, so a value below the
                // float's smallest arrives as 0.
                float gamma = 0.0f;
                Check(std::sscanf(argument.c_str(), "%f", &gamma) == 1 && gamma >= 0.0f && gamma <= 100.0f);
            }
            else
            {
                Check(argument[0] != '-');
                level = IsOption(word, "map") ? "Levels\\" + argument + ".bsp" : argument;
            }
        }
        else if (IsOption(word, "game"))
            game = true;
        else
        {
            Check(IsOption(word, "h") || IsOption(word, "?"));
            usage = true;
        }
    }
    Check(game == a_Options.m_Game && usage == a_Options.m_Usage && level == a_Options.m_LevelFile);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 4096)
        return 0;
    std::vector<std::string> words{"kovo"};
    std::string word;
    for (size_t i = 0; i < a_Size; ++i)
    {
        if (a_Data[i] == 0)
        {
            words.push_back(word);
            word.clear();
        }
        else
            word += static_cast<char>(a_Data[i]);
    }
    if (a_Size > 0)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // What the reader prints is taken in, not shown: the checks below read it.
    char* errBuffer = nullptr;
    size_t errSize = 0;
    char* outBuffer = nullptr;
    size_t outSize = 0;
    FILE* const realErr = stderr;
    FILE* const realOut = stdout;
    stderr = open_memstream(&errBuffer, &errSize);
    stdout = open_memstream(&outBuffer, &outSize);
    if (stderr == nullptr || stdout == nullptr)
        std::abort();
    KovoProgramOptions options;
    const int status = ReadKovoProgramOptions(static_cast<int>(words.size()), argv.data(), options);
    FILE* const err = stderr;
    FILE* const out = stdout;
    stderr = realErr;
    stdout = realOut;
    const std::string errText = Taken(err, errBuffer, errSize);
    const std::string outText = Taken(out, outBuffer, outSize);

    Check(status == -1 || status == 0 || status == 2);
    // A refusal is one message that names the way to the usage; nothing else
    // says anything on stderr.
    if (status == 2)
        Check(errText.rfind("kovo: ", 0) == 0 && EndsWith(errText, " (kovo --help shows the usage)\n") &&
              outText.empty());
    else
        Check(errText.empty());
    if (status == 0)
        Check(outText == KOVO_PROGRAM_USAGE);
    if (status != -1)
        return 0;
    Check(outText.empty() == !options.m_Usage);
    Check(options.m_Step >= 0 && options.m_Step <= 1000);
    Check(options.m_Shots.size() <= 100);
    for (const KovoProgramOptions::Shot& shot : options.m_Shots)
        Check(shot.m_Of >= (shot.m_Kind == KovoProgramOptions::Shot::LOAD ? 1 : 0) && shot.m_Of <= 100 &&
              shot.m_At >= 0 && shot.m_At <= 1000000 && !shot.m_File.empty());
    for (const std::string* name : {&options.m_Data, &options.m_Drivers, &options.m_Keys})
        Check(name->empty() || (*name)[0] != '-');
    CheckFrameworkWords(options);
    return 0;
}
