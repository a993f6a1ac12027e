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

// While one lives, no more than MOST of the threads that the process starts from then on may live at once, as
// under a limit on processes: one more is refused as the system refuses it. Each runs at once, as on a
// machine with processors to spare, and one that ends at once has ended before the next is asked for.
class ThreadLimit {
public:
    explicit ThreadLimit(int most);
    ThreadLimit(const ThreadLimit&) = delete;
    ~ThreadLimit();

    int Refused() const;              // the threads refused since it began
    int RefusedToTheDesktop() const;  // of those, the ones asked for with attributes, as the desktop asks
};

// While one lives, the threads that the process starts are made but do not run, as on a machine whose
// processors are all busy, until it ends, some seconds have passed or releaseAt of them wait together. With
// desktopOnly, only those made with attributes of their own, as the desktop makes its threads and the
// standard library does not.
class ThreadHold {
public:
    explicit ThreadHold(bool desktopOnly = false, int releaseAt = 0);
    ThreadHold(const ThreadHold&) = delete;
    ~ThreadHold();

    int Held() const;     // the threads made since it began that wait for it
    bool RanOut() const;  // whether they ran before it ended, because the seconds had passed
};

}  // namespace kv
