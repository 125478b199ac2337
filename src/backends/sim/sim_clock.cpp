#include "backends/sim/sim_clock.h"

#include <algorithm>

namespace stuntway::sim {

void NoticeQueue::Schedule(double due, std::function<void()> fire) {
    mItems.push_back({due, mOrder++, std::move(fire)});
}

void NoticeQueue::RunDue(double now) {
    // A few rounds, so that a chain of zero-latency steps (init, then load) ends in one call;
    // bounded so that a notice rescheduling itself cannot hang the loop.
    for (int round = 0; round < 8; ++round) {
        std::vector<Item> due, later;
        for (auto& item : mItems) (item.due <= now + 1e-9 ? due : later).push_back(std::move(item));
        mItems.swap(later);
        if (due.empty()) return;
        std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto& item : due) item.fire();
    }
}

int OperationLog::Count(const std::string& entry) const {
    return static_cast<int>(std::count(mEntries.begin(), mEntries.end(), entry));
}

}  // namespace stuntway::sim
