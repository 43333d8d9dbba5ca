// A library that says which copy of it was loaded, for the library search tests.
#ifndef PROBE_WHERE
#error PROBE_WHERE names the copy
#endif

extern "C" __attribute__((visibility("default"))) const char* ProbeWhere() { return PROBE_WHERE; }
