// The address checker's settings of every fuzz target, so a run by hand
// costs what the test command's run costs: freed memory held back for 16 MB
// of later frees, as the test command's environment sets (far more than one
// input frees, so a use after free within an input is still caught). With
// the default 256 MB nearly every block of the settings readers landed on a
// fresh page, and page faults were a third of a run's time. The
// environment's ASAN_OPTIONS still take precedence.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
