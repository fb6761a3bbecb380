#include "platform/threadconverters.h"

#include <windows.h>

#include <new>

namespace norvast {

namespace {

void WINAPI deleteConverters(void* converters) {
    delete static_cast<ThreadConverters*>(converters);
}

}  // namespace

// In a fiber-local slot, whose callback deletes the list when the thread ends. Not thread_local:
// mingw-w64 may free a thread_local object's storage before its destructor runs.
ThreadConverters& ThreadConverters::current() {
    static const DWORD slot = FlsAlloc(&deleteConverters);
    if (slot == FLS_OUT_OF_INDEXES)
        throw std::bad_alloc();
    auto* converters = static_cast<ThreadConverters*>(FlsGetValue(slot));
    if (converters == nullptr) {
        converters = new ThreadConverters;
        FlsSetValue(slot, converters);
    }
    return *converters;
}

}  // namespace norvast
