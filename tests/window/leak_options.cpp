// The GL driver that Mesa loads for these tests keeps allocations it never frees and is
// unloaded before the leak check runs, so its frames cannot even be named in a suppression.
// Leak checking stays on for every other test program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
