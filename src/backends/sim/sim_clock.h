// The simulated services' own clock (real seconds, advanced by the loop before each frame) and
// the queue of notices each service delivers when they fall due.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stuntway::sim {

struct SimClock {
    double now = 0;   ///< s of real time since the services started
};

class NoticeQueue {
public:
    // Runs `fire` in the first RunDue at or after `due`; notices due together run in the order
    // they were scheduled.
    void Schedule(double due, std::function<void()> fire);
    // Runs every due notice, also those that the notices themselves schedule for now.
    void RunDue(double now);
    bool Empty() const { return mItems.empty(); }
    void Clear() { mItems.clear(); }

private:
    struct Item {
        double due;
        std::uint64_t order;
        std::function<void()> fire;
    };
    std::vector<Item> mItems;
    std::uint64_t mOrder = 0;
};

// Every call the game made to a simulated service, in order ("unit.rewarded.load").
class OperationLog {
public:
    void Add(std::string entry) { mEntries.push_back(std::move(entry)); }
    const std::vector<std::string>& Entries() const { return mEntries; }
    int Count(const std::string& entry) const;

private:
    std::vector<std::string> mEntries;
};

}  // namespace stuntway::sim
