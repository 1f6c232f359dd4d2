// A tiny module that LoadLibrary tests load by name.
extern "C" __attribute__((visibility("default"))) int WinsimProbeAnswer() { return 42; }
