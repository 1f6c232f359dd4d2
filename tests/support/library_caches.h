// Leak-checker suppressions for what the font and drawing libraries
// (fontconfig, pango, cairo and the GLib type system under them) keep until
// the process ends and never hand back: their caches, not leaks of ours.
// Every test and fuzz program answers __lsan_default_suppressions with these.
#pragma once

namespace winsim::testing {

inline constexpr const char* kLibraryCacheSuppressions =
    "leak:libfontconfig.so\n"
    "leak:libpango-1.0.so\n"
    "leak:libpangoft2-1.0.so\n"
    "leak:libpangocairo-1.0.so\n"
    "leak:libcairo.so\n"
    "leak:libharfbuzz.so\n"
    "leak:libglib-2.0.so\n"
    "leak:libgobject-2.0.so\n";

}  // namespace winsim::testing
