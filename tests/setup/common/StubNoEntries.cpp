// A library without the registration entries.
extern "C" __attribute__((visibility("default"))) int StubSomethingElse() { return 7; }
