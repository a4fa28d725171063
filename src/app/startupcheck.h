#pragma once

// Start-up under a memory limit (ulimit -v) too low for the threads that the
// window system's integration starts: Qt cannot create them, warns, and would
// then wait for them for ever. The program instead says so on standard error
// and exits with status 1.

#include <QString>

namespace startupcheck {

// Starts and joins a few threads of the default stack size, as Qt's are.
// False, with the reason, when that fails.
bool CanStartThreads(QString *reason);

// Until StartupFinished(), Qt's report of a thread it could not create ends
// the program with one line instead of a hang; other messages pass on.
void GuardThreadCreation();
void StartupFinished();

} // namespace startupcheck
