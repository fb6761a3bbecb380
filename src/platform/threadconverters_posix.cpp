/*
 * Keeps one converter list per thread, so finding a converter needs no lock.
 */
#include "platform/threadconverters.h"

namespace norvast {

ThreadConverters& ThreadConverters::current() {
    thread_local ThreadConverters converters;
    return converters;
}

}  // namespace norvast
