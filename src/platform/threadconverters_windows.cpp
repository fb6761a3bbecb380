#include "platform/threadconverters.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace norvast {

namespace {

std::atomic<bool> processExiting = false;

void markProcessExiting() {
    processExiting = true;
}

// Once the process is exiting, ExitProcess has stopped the other threads wherever they were,
// perhaps inside the heap; freeing memory then could wait for a lock nobody will release. The
// system takes the memory back with the process.
void WINAPI deleteConverters(void* converters) {
    if (!processExiting)
        delete static_cast<ThreadConverters*>(converters);
}

DWORD allocateSlot() {
    std::atexit(&markProcessExiting);
    return FlsAlloc(&deleteConverters);
}

}  // namespace

// In a fiber-local slot, whose callback deletes the list when the thread ends. Not thread_local:
// mingw-w64 may free a thread_local object's storage before its destructor runs.
ThreadConverters& ThreadConverters::current() {
    static const DWORD slot = allocateSlot();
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
