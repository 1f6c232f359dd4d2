// Controls of the scriptable HTTP client library that the Tellwire tests load
// in place of the real one: the same five entries under the same file name,
// with scripted answers and the exact bytes of every request kept.
#pragma once

extern "C" {

void FakeHttp_Reset();
// What http_global_init answers (2 by default).
void FakeHttp_SetInitResult(int result);
// The reply of the following posts: `length` bytes (a NUL is added), or no
// reply at all (a null `reply` pointer) when `bytes` is null.
void FakeHttp_SetReply(const char* bytes, int length);

int FakeHttp_PostCount();
int FakeHttp_CleanupCount();
// Of the last post: NUL-terminated copies, valid until the next post or reset.
const char* FakeHttp_LastUrl();
const char* FakeHttp_LastBody();
const char* FakeHttp_LastToken();
int FakeHttp_LastMode();
int FakeHttp_LastOption();

}  // extern "C"
