#pragma once

namespace norvast {

// While one lives, the calling thread's sleeps end as soon after their time as the system can
// wake it, rather than at its default timer granularity: a paced run sleeps once per line, and
// on Windows a sleep of 5 ms otherwise lasts a whole 15.6 ms clock tick; on Linux it ends up
// to the thread's timer slack (50 us by default) late. Restores the previous setting when it
// ends. Create and destroy it on the same thread.
class PrecisePauses {
public:
    PrecisePauses();
    ~PrecisePauses();
    PrecisePauses(const PrecisePauses&) = delete;
    PrecisePauses& operator=(const PrecisePauses&) = delete;

private:
    bool changed_ = false;
    unsigned long previous_ = 0;  // the timer slack, in ns, on Linux
};

}  // namespace norvast
