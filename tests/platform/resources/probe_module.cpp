// A module that carries nothing but its resource table.
extern "C" __attribute__((visibility("default"))) int ResourceProbeAnswer() { return 42; }
