#pragma once

namespace kv {

// While one lives, the process may start no threads, as under a system limit on threads or processes that
// it has reached: each try fails as the system's does.
class ThreadRefusal {
public:
    ThreadRefusal();
    ThreadRefusal(const ThreadRefusal&) = delete;
    ~ThreadRefusal();

    int Refused() const;  // the threads asked for since it began
};

}  // namespace kv
