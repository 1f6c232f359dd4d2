#pragma once

// Whether the process may be treated as running with administrator rights:
// always on Windows versions above 5 (the manifest asks for elevation there),
// otherwise when the token holds the built-in Administrators group.
bool isUserAdmin();
