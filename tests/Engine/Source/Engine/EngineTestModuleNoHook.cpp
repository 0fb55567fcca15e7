// A library under a driver's name that exports no "DriverHook".
extern "C" int EngineTestNotADriver(void)
{
    return 1;
}
