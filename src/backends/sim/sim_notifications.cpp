#include "backends/sim/sim_notifications.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/log.h"

namespace stuntway::sim {
namespace fs = std::filesystem;
using nlohmann::json;

long long SimNotifications::SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

SimNotifications::SimNotifications(std::string path, WallClock clock, bool tapped)
    : mPath(std::move(path)), mClock(clock ? std::move(clock) : WallClock(SystemClock)) {
    Load();
    long long now = mClock();
    std::vector<Pending> still;
    for (auto& p : mPending) {
        if (p.due > now) {
            still.push_back(std::move(p));
            continue;
        }
        Log::Info("notification delivered: " + p.notification.title + ": " + p.notification.text);
        mDelivered.push_back(std::move(p.notification));
    }
    bool changed = still.size() != mPending.size();
    mPending = std::move(still);
    if (changed) Save();
    if (tapped && !mDelivered.empty()) mOpenedFrom = mDelivered.back().customData;
}

void SimNotifications::Initialize(bool cancelPending) {
    if (!cancelPending || mPending.empty()) return;
    mPending.clear();
    Save();
}

int SimNotifications::Send(const LocalNotification& n) {
    Pending p;
    p.id = mNextId++;
    p.due = mClock() + n.delay.TotalSeconds();
    p.notification = n;
    mPending.push_back(p);
    Save();
    return p.id;
}

void SimNotifications::Load() {
    if (mPath.empty()) return;
    std::ifstream in(mPath);
    if (!in) return;
    try {
        json j = json::parse(in);
        mNextId = j.value("next_id", 1);
        for (const auto& e : j.at("pending")) {
            Pending p;
            p.id = e.at("id").get<int>();
            p.due = e.at("due").get<long long>();
            LocalNotification& n = p.notification;
            n.title = e.value("title", "");
            n.text = e.value("text", "");
            n.delay.seconds = e.value("delay_s", 0);
            n.smallIcon = e.value("small_icon", "");
            n.largeIcon = e.value("large_icon", "");
            n.customData = e.value("data", "");
            mPending.push_back(std::move(p));
        }
    } catch (const std::exception& e) {
        // A damaged list loses the pending notifications only; the next save replaces it.
        Log::Error("notifications: " + mPath + " is damaged (" + e.what() + "); pending ones dropped");
        mPending.clear();
    }
}

void SimNotifications::Save() const {
    if (mPath.empty()) return;
    json list = json::array();
    for (const auto& p : mPending) {
        const LocalNotification& n = p.notification;
        list.push_back({{"id", p.id}, {"due", p.due}, {"title", n.title}, {"text", n.text},
                        {"delay_s", n.delay.TotalSeconds()}, {"small_icon", n.smallIcon},
                        {"large_icon", n.largeIcon}, {"data", n.customData}});
    }
    json j = {{"next_id", mNextId}, {"pending", list}};
    std::string tmp = mPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << "\n";
        out.flush();
        if (!out) {
            Log::Error("notifications: " + tmp + " cannot be written");
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, mPath, ec);
    if (ec) Log::Error("notifications: " + mPath + " cannot be replaced: " + ec.message());
}

}  // namespace stuntway::sim
