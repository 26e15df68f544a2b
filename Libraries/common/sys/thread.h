#pragma once

#include <cstddef>

namespace zelvin {

struct opaque_thread_t; // a POSIX thread
struct opaque_tls_t;    // a POSIX thread-local key

typedef void (*thread_func)(void*);

// Starts `function(data)` on a new thread with denormals flushed to zero,
// bound to processor slot `threadID` unless that is negative. A stack size
// of 0 keeps the default.
opaque_thread_t* createThread(thread_func function, void* data, size_t stackSize = 0, long threadID = -1);
// Binds the calling thread; reports failure on standard error only.
void setAffinity(long affinity);
bool setPriority(opaque_thread_t* thread, int priority); // unsupported: false
void yield();
void join(opaque_thread_t* thread);          // waits, then frees the handle
void destroyThread(opaque_thread_t* thread); // cancels, then frees the handle

opaque_tls_t* createTls();
void* getTls(opaque_tls_t* tls);
void setTls(opaque_tls_t* tls, void* value);
void destroyTls(opaque_tls_t* tls);

} // namespace zelvin
