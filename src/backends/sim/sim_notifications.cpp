#include "backends/sim/sim_notifications.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/data_file.h"
#include "core/log.h"

namespace stuntway::sim {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;   // a handful of notifications in use
// Due times stay within about 35000 years of the epoch either way: far beyond any real clock,
// and far from the edge of a long long, so no sum with them can overflow.
constexpr long long kMaxDue = 1LL << 40;

// A whole number of the file in [lo, hi], compared as written (never converted first).
bool WholeIn(const json& v, long long lo, long long hi, long long& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > static_cast<unsigned long long>(hi)) return false;
        out = static_cast<long long>(v.get<unsigned long long>());
    } else {
        out = v.get<long long>();
    }
    return out >= lo && out <= hi;
}

// One entry of the pending list; "" or what is wrong with it.
std::string ReadPending(const json& e, SimNotifications::Pending& p) {
    if (!e.is_object()) return "is not an object";
    long long v = 0;
    auto id = e.find("id");
    if (id == e.end() || !WholeIn(*id, 1, INT_MAX, v))
        return "'id' must be a whole number from 1 to " + std::to_string(INT_MAX);
    p.id = static_cast<int>(v);
    auto due = e.find("due");
    if (due == e.end() || !WholeIn(*due, -kMaxDue, kMaxDue, v))
        return "'due' must be a whole number of seconds within " + std::to_string(kMaxDue) +
               " of the epoch";
    p.due = v;
    LocalNotification& n = p.notification;
    for (auto [key, field] : {std::pair{"title", &n.title}, {"text", &n.text},
                              {"small_icon", &n.smallIcon}, {"large_icon", &n.largeIcon},
                              {"data", &n.customData}}) {
        auto it = e.find(key);
        if (it == e.end()) continue;
        if (!it->is_string()) return std::string("'") + key + "' must be a text";
        *field = it->get<std::string>();
    }
    if (auto delay = e.find("delay_s"); delay != e.end()) {
        if (!WholeIn(*delay, 0, INT_MAX, v))
            return "'delay_s' must be a whole number of seconds from 0 to " +
                   std::to_string(INT_MAX);
        n.delay.seconds = static_cast<int>(v);
    }
    return "";
}

}  // namespace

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
    p.id = TakeId();
    // Both terms are bounded, the clock only by what it reads: clamp before adding.
    const long long now = std::clamp(mClock(), -kMaxDue, kMaxDue);
    p.due = std::clamp(now + n.delay.TotalSeconds(), -kMaxDue, kMaxDue);
    p.notification = n;
    mPending.push_back(p);
    Save();
    return p.id;
}

int SimNotifications::TakeId() {
    auto used = [this](int id) {
        return std::any_of(mPending.begin(), mPending.end(),
                           [id](const Pending& p) { return p.id == id; });
    };
    // Ids count up to the largest int, then start again at 1, past the ones still pending.
    while (used(mNextId)) mNextId = mNextId == INT_MAX ? 1 : mNextId + 1;
    const int id = mNextId;
    if (mNextId == INT_MAX) Log::Info("notifications: ids start again at 1");
    mNextId = mNextId == INT_MAX ? 1 : mNextId + 1;
    return id;
}

void SimNotifications::Load() {
    if (mPath.empty()) return;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(mPath, ec))) return;   // the first start
    auto damaged = [this](const std::string& why) {
        // A damaged list loses the pending notifications only; the next save replaces it.
        Log::Error("notifications: " + mPath + " " + why + "; pending ones dropped");
        mPending.clear();
        mNextId = 1;
    };
    std::string text;
    if (std::string problem = ReadDataFile(mPath, kMaxFileBytes, text); !problem.empty())
        return damaged(problem);
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {   // syntax errors, and numbers past a double too
        return damaged(std::string("is damaged (") + e.what() + ")");
    }
    if (!j.is_object()) return damaged("is damaged (not an object)");
    long long next = 1;
    if (auto it = j.find("next_id"); it != j.end() && !WholeIn(*it, 1, INT_MAX, next))
        return damaged("is damaged ('next_id' must be a whole number from 1 to " +
                       std::to_string(INT_MAX) + ")");
    mNextId = static_cast<int>(next);
    auto list = j.find("pending");
    if (list == j.end() || !list->is_array())
        return damaged("is damaged ('pending' must be a list)");
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Pending p;
        std::string why = ReadPending((*list)[i], p);
        // One bad entry costs only itself; the first is named, the rest are counted.
        if (why.empty()) mPending.push_back(std::move(p));
        else if (dropped++ == 0)
            Log::Error("notifications: " + mPath + ": pending[" + std::to_string(i) + "] " + why +
                       "; that entry is dropped");
    }
    if (dropped > 1)
        Log::Error("notifications: " + mPath + ": " + std::to_string(dropped) +
                   " damaged entries dropped in all");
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
    // Texts that are not UTF-8 are stored with replacement characters rather than not at all.
    const std::string body = j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    const std::string tmp = mPath + ".tmp";
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        Log::Error("notifications: " + tmp + " cannot be created");
        return;
    }
    const bool written = std::fwrite(body.data(), 1, body.size(), out) == body.size();
    if (std::fclose(out) != 0 || !written) {
        Log::Error("notifications: " + tmp + " cannot be written");
        std::error_code ec;
        fs::remove(tmp, ec);
        return;
    }
    std::error_code ec;
    fs::rename(tmp, mPath, ec);
    if (ec) Log::Error("notifications: " + mPath + " cannot be replaced: " + ec.message());
}

}  // namespace stuntway::sim
