// The common open-file dialog as a small dialog of the platform's own: the
// files of the initial folder that match the filter (the remembered name
// first) in a list, with OK and Cancel. Without a display (and without a
// test's script) it answers cancel, as every dialog does.
#include "Window/PlatformDialog.h"
#include "Window/PlatformDialogInternal.h"

#include "File/PlatformPath.h"
#include "Runtime/PlatformMessageBox.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// Template id under which the dialog's layout is registered and then asked for by DialogBoxParamA;
// IDC_FILE_LIST names the drop-down list in that layout.
constexpr int OPEN_FILE_DIALOG = 0x7F01;
constexpr int IDC_FILE_LIST = 1001;
// Caps how many matching names are gathered, counted in directory order before sorting, so a
// larger folder shows a sorted subset rather than its alphabetically first names.
constexpr std::size_t MAX_LISTED_FILES = 1000;

// State of one running dialog, shared with the dialog procedure through g_Run: the caller's
// structure for its flags, the listed paths in list order, and the path picked with OK, left empty
// otherwise.
struct OpenFileRun
{
    OPENFILENAMEA* m_Dialog = nullptr;
    std::vector<std::string> m_Paths;
    std::string m_Chosen;
};

// The patterns of the filter the dialog shows: the pairs of (text, patterns)
// end at an empty text; the index counts from 1, and 0 takes the first pair.
std::vector<std::string> FilterPatterns(const OPENFILENAMEA& a_Dialog)
{
    std::vector<std::string> patterns;
    const char* item = a_Dialog.lpstrFilter;
    const DWORD wanted = a_Dialog.nFilterIndex == 0 ? 1 : a_Dialog.nFilterIndex;
    // Each pass steps over one pair's text and pattern strings; with lpstrFilter
    // "Saves\0*.sav;*.bak\0All\0*.*\0\0" and index 1 or 0 the result is {"*.sav", "*.bak"}, while
    // an index past the last pair finds nothing.
    for (DWORD pair = 1; item != nullptr && *item != '\0'; ++pair)
    {
        const char* pattern = item + std::strlen(item) + 1;
        if (pair == wanted)
        {
            std::string list = pattern;
            std::size_t start = 0;
            while (start <= list.size())
            {
                // Splits at ';' with find's npos clipped to the size, so the last piece ends at
                // the string's end and start then passes the size to stop the loop; empty pieces
                // such as those of ";;" are dropped.
                const std::size_t end = std::min(list.find(';', start), list.size());
                if (end > start)
                    patterns.push_back(list.substr(start, end - start));
                start = end + 1;
            }
            break;
        }
        item = pattern + std::strlen(pattern) + 1;
    }
    // A missing filter, an index past the last pair or a pattern string with no pieces falls back
    // to every file.
    if (patterns.empty())
        patterns.push_back("*.*");
    return patterns;
}

bool Matches(const std::vector<std::string>& a_Patterns, const std::string& a_Name)
{
    // "*.*" is taken as every name, names without a dot included, before any wildcard match is
    // tried.
    for (const std::string& pattern : a_Patterns)
        if (pattern == "*.*" || PlatformMatchWildcard(pattern.c_str(), a_Name.c_str(), true))
            return true;
    return false;
}

// The remembered name (when given), then the matching files of the initial
// folder by name, each as the folder's path and the name.
std::vector<std::string> ListFiles(const OPENFILENAMEA& a_Dialog)
{
    std::vector<std::string> paths;
    if (a_Dialog.lpstrFile != nullptr && a_Dialog.nMaxFile > 0)
    {
        // strnlen keeps the read within nMaxFile bytes even when the buffer holds no end mark.
        const std::string remembered(a_Dialog.lpstrFile, strnlen(a_Dialog.lpstrFile, a_Dialog.nMaxFile));
        if (!remembered.empty())
            paths.push_back(remembered);
    }
    const std::string folder = a_Dialog.lpstrInitialDir != nullptr ? a_Dialog.lpstrInitialDir : ".";
    const std::vector<std::string> patterns = FilterPatterns(a_Dialog);
    std::vector<std::string> names;
    std::error_code ec;
    // Errors go to ec instead of throwing: a missing or unreadable folder, or a failure midway,
    // just ends the listing with what was gathered.
    for (std::filesystem::directory_iterator it(PlatformResolvePath(folder), ec), end; !ec && it != end;
         it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && Matches(patterns, name))
            names.push_back(name);
        if (names.size() >= MAX_LISTED_FILES)
            break;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        // Paths use the folder as given, not resolved, joined with a backslash; one equal to the
        // remembered name is not listed twice.
        const std::string path = folder + "\\" + name;
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    return paths;
}

bool Exists(const std::string& a_Path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(PlatformResolvePath(a_Path), ec);
}

// Points at the running dialog's state only while DialogBoxParamA runs, as the procedure is given
// no pointer of its own; non-null also marks a dialog already open, which GetOpenFileNameA
// refuses.
OpenFileRun* g_Run = nullptr;

INT_PTR OpenFileDialogProc(HWND a_Dialog, UINT a_Message, WPARAM a_WParam, LPARAM)
{
    switch (a_Message)
    {
    case WM_INITDIALOG:
        for (const std::string& path : g_Run->m_Paths)
            SendDlgItemMessageA(a_Dialog, IDC_FILE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
        SendDlgItemMessageA(a_Dialog, IDC_FILE_LIST, CB_SETCURSEL, 0, 0);
        SetFocus(GetDlgItem(a_Dialog, IDOK));
        // FALSE tells the dialog manager the focus was set here, on OK; entry 0 selected above is
        // the remembered name when one was given.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(a_WParam) == IDOK && HIWORD(a_WParam) == BN_CLICKED)
        {
            const LRESULT selection = SendDlgItemMessageA(a_Dialog, IDC_FILE_LIST, CB_GETCURSEL, 0, 0);
            // No selection, as in an empty list that answers CB_ERR, leaves the dialog open.
            if (selection == CB_ERR || static_cast<std::size_t>(selection) >= g_Run->m_Paths.size())
                return TRUE;
            const std::string& path = g_Run->m_Paths[static_cast<std::size_t>(selection)];
            // A file that must exist and does not: the dialog stays.
            if ((g_Run->m_Dialog->Flags & OFN_FILEMUSTEXIST) != 0 && !Exists(path))
                return TRUE;
            g_Run->m_Chosen = path;
            EndDialog(a_Dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(a_WParam) == IDCANCEL && HIWORD(a_WParam) == BN_CLICKED)
        {
            EndDialog(a_Dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(a_Dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// Copies a_Text into a buffer of a_Size bytes, cut to fit with its end mark.
void CopyCut(char* a_Buffer, DWORD a_Size, const std::string& a_Text)
{
    if (a_Buffer == nullptr || a_Size == 0)
        return;
    // Keeps room for the end mark: a 10-byte buffer takes at most 9 characters and the rest of the
    // text is dropped.
    const std::size_t length = std::min<std::size_t>(a_Text.size(), a_Size - 1);
    std::memcpy(a_Buffer, a_Text.data(), length);
    a_Buffer[length] = '\0';
}
} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* a_Dialog)
{
    // Cleared first, so a cancel leaves an extended error of 0 and only the failures below set
    // one.
    PlatformDialogDetail::SetExtendedError(0);
    if (a_Dialog == nullptr || a_Dialog->lpstrFile == nullptr || a_Dialog->nMaxFile == 0 || g_Run != nullptr)
    {
        PlatformDialogDetail::SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    PlatformDialogTemplate dialog;
    dialog.m_Caption = a_Dialog->lpstrTitle != nullptr ? a_Dialog->lpstrTitle : "Open";
    dialog.m_FontName = "MS Sans Serif";
    dialog.m_FontPoints = 8;
    dialog.m_Width = 245;
    dialog.m_Height = 70;
    dialog.m_Controls = {
        {IDC_STATIC, PlatformControlKind::Static, "&File", 7, 7, 231, 10},
        {IDC_FILE_LIST, PlatformControlKind::DropDownList, "", 7, 18, 231, 90},
        {IDOK, PlatformControlKind::DefPushButton, "OK", 129, 46, 51, 17},
        {IDCANCEL, PlatformControlKind::PushButton, "Cancel", 187, 46, 51, 17},
    };
    // Registered on every call, since the caption follows each caller's lpstrTitle.
    PlatformRegisterDialogTemplate(OPEN_FILE_DIALOG, dialog);

    OpenFileRun run;
    run.m_Dialog = a_Dialog;
    run.m_Paths = ListFiles(*a_Dialog);
    g_Run = &run;
    const INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(OPEN_FILE_DIALOG), a_Dialog->hwndOwner, OpenFileDialogProc, 0);
    // Cleared before any return, so a later call is not refused as nested.
    g_Run = nullptr;
    if (result == -1 && !PlatformDialogFailure().empty())
        PlatformDialogDetail::SetExtendedError(CDERR_DIALOGFAILURE);
    // Cancel, closing and a failed dialog all return FALSE; only OK with a chosen path fills the
    // caller's buffers.
    if (result != IDOK || run.m_Chosen.empty())
        return FALSE;
    CopyCut(a_Dialog->lpstrFile, a_Dialog->nMaxFile, run.m_Chosen);
    const std::size_t slash = run.m_Chosen.find_last_of("\\/");
    // The title is what follows the last slash or backslash, so "saves\game1.sav" gives
    // "game1.sav"; a path with neither is its own title.
    const std::string title = slash == std::string::npos ? run.m_Chosen : run.m_Chosen.substr(slash + 1);
    CopyCut(a_Dialog->lpstrFileTitle, a_Dialog->nMaxFileTitle, title);
    return TRUE;
}
