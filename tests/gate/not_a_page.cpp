// Exports one function and none of Wardpage's entry points.
extern "C" __attribute__((visibility("default"))) int notAPage()
{
    return 0;
}
