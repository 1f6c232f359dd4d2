// Running the install engine against packages built by the packer.
#pragma once

#include "SetupTestSupport.h"
#include "installer/InstallPack.h"

namespace setuptest {

// Records the engine's signals (direct: the engine runs on the test thread).
inline void Record(InstallPack& engine, SignalLog& log) {
  QObject::connect(&engine, &InstallPack::SetFileName_signals, [&log](const QString& t) { log.texts.append(t); });
  QObject::connect(&engine, &InstallPack::SetProgress_signals, [&log](int v) { log.values.append(v); });
  QObject::connect(&engine, &InstallPack::finish_signals, [&log]() { ++log.finished; });
  QObject::connect(&engine, &InstallPack::failed_signals, [&log](const QString& m) { log.failures.append(m); });
}

inline QString Dir() { return QString::fromUtf16(kInstallDir); }

}  // namespace setuptest
