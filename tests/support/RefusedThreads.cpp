#include "support/RefusedThreads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> refusing = false;
std::atomic<int> refused = 0;

}  // namespace

// Stands in front of the system's, and of a sanitizer's, for every test program.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using Create = int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create* const next = reinterpret_cast<Create*>(dlsym(RTLD_NEXT, "pthread_create"));
    if (refusing) return ++refused, EAGAIN;
    return next(thread, attributes, start, argument);
}

namespace kv {

ThreadRefusal::ThreadRefusal() {
    refused = 0;
    refusing = true;
}

ThreadRefusal::~ThreadRefusal() {
    refusing = false;
}

int ThreadRefusal::Refused() const {
    return refused;
}

}  // namespace kv
