// The program's command line as a user types it, read and checked before
// anything runs: a wrong option, a bad number or a name that cannot work is
// named on stderr with the reason (exit 2), instead of the run starting on
// half of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct KovoProgramOptions
{
    std::string m_Data;
    std::string m_Drivers;
    std::string m_Keys;
    int m_Step = 0;
    // --shot, --shot-pass and --shot-load, in their order: the picture on
    // show after m_At frames of play (FRAME), at the m_At-th pass of message
    // processing (PASS; pages between the frames of play, such as the results
    // and the loading page) or as the m_Of-th sub-level load begins (LOAD),
    // into m_File. With m_Of, FRAME counts the frames from the run's m_Of-th
    // sub-level load and PASS the passes from the first of its m_Of-th
    // results page; 0 counts from the run's start.
    struct Shot
    {
        enum Kind
        {
            FRAME,
            PASS,
            LOAD
        };
        Kind m_Kind = FRAME;
        int m_Of = 0;
        int m_At = 0;
        std::string m_File;
    };
    std::vector<Shot> m_Shots;
    bool m_FailGameFactory = false;
    std::string m_FailGameFactoryText;

    // The framework's own options, as the application reads them: the words
    // joined by single spaces.
    std::string m_CommandLine;
    bool m_Game = false;
    // "Levels\NAME.bsp" of the last -map, or the path of the last -file.
    std::string m_LevelFile;
    // -h or -? was given.
    bool m_Usage = false;
};

// The usage text of the program.
extern const char* const KOVO_PROGRAM_USAGE;

// Reads argv into a_Options. Returns -1 when the program is to run; else the
// exit status after the usage (0, on stdout) or the fault, naming the
// argument and why (2, on stderr). "-h" or "-?" alone prints the usage and
// ends with 0; among other options the usage is printed and the run goes on,
// so the framework writes it into the debug log too.
int ReadKovoProgramOptions(int a_Argc, char** a_Argv, KovoProgramOptions& a_Options);

