/*
 * Measures what each level pays and how long it takes, then works out how many plays each model
 * costs. RunEconomyReport collects the levels through its play callback and the mini-game value
 * through another, and hands both to EconomyTable. The table walks the plays in order for each
 * model's running total, once with cash alone and once with the visits' worth added. The rows then
 * go to the printed report and the CSV. MeasureEconomyLevel does the measuring, by driving the
 * level and running frames until the completion panel shows.
 */
#include "automation/economy_report.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "automation/autoplay.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "core/scene_object.h"
#include "game_flow/completion.h"
#include "game_flow/saved_keys.h"
#include "game_flow/showroom.h"
#include "platform/settings_store.h"
#include "rewards/exchange_coins.h"
#include "track/level_data.h"

namespace stuntway::automation {

namespace {

constexpr float kFrameSeconds = 0.02f;
// The count-ups and the waits around them take about 10 s; far longer means they never end.
constexpr double kRewardLimitSeconds = 60;
// Replays stop here: a model out of reach after this many plays is reported as out of reach.
constexpr int kMaxPlays = 100000;

// A missing completion object, a missing panel and a hidden panel all count as not shown, so the
// caller can poll this from the finish onwards.
bool CompletionShown() {
    GCParkingbarScrip* c = GCParkingbarScrip::inst.TryGet();
    SceneObject* panel = c ? c->CompletePanel.TryGet() : nullptr;
    return panel && panel->ActiveSelf();
}

// The plays in order: every level once, then the last finished level again and again.
struct Plays {
    // Held by reference, and replay points into the same vector, so the levels must outlive this
    // object and must not be resized meanwhile.
    const std::vector<EconomyLevel>& levels;
    const EconomyLevel* replay = nullptr;
    explicit Plays(const std::vector<EconomyLevel>& l) : levels(l) {
        // The last match stays. A level that paid nothing is passed over, since replaying it would
        // never bring a price closer.
        for (const EconomyLevel& e : levels)
            if (e.finished && e.cash > 0) replay = &e;
    }
    const EconomyLevel* At(int i) const {
        if (i < static_cast<int>(levels.size())) return &levels[static_cast<std::size_t>(i)];
        // Null when no level both finished and paid, which tells PlaysFor that no more cash can
        // come.
        return replay;
    }
};

struct Reach {
    int plays = -1;                  ///< -1: out of reach
    double seconds = 0;
};

// The plays needed until the cash, with `extraPerPlay` on top of each play's, covers `price`.
Reach PlaysFor(const Plays& plays, long long startCash, long long price, double extraPerPlay,
               double extraSeconds) {
    // Returned unchanged when the price is out of reach, so the seconds are then 0 and not the
    // time spent trying.
    Reach r;
    double cash = static_cast<double>(startCash);
    double seconds = 0;
    for (int i = 0; i <= kMaxPlays; ++i) {
        // Tested before each play, so a price the starting cash covers needs 0 plays. From 0 cash
        // with levels paying 100 each, a price of 250 fails at 0, 100 and 200 and is met at 300,
        // after 3 plays.
        if (cash >= static_cast<double>(price)) {
            r.plays = i;
            r.seconds = seconds;
            return r;
        }
        const EconomyLevel* e = plays.At(i);
        if (!e) return r;
        // A level in the first round that was not finished still counts as a play: it adds no cash
        // and no time of its own, but the extras for the visit are added all the same.
        cash += static_cast<double>(e->cash) + extraPerPlay;
        seconds += e->driveSeconds + e->rewardSeconds + extraSeconds;
    }
    return r;
}

void PrintHeader(std::FILE* out, const MiniGameValue& games, long long startCash) {
    // Much of this text is fixed wording about what MeasureEconomyLevel and EconomyTable do. The
    // 50 frames a second, for instance, is kFrameSeconds of 0.02 written out, and the level ranges
    // are typed in, so a change to the rules or constants must be made here as well.
    std::fprintf(out,
                 "Economy of Stuntway: play time to afford each showroom model\n"
                 "Assumptions:\n"
                 "  - a new player starts with %lld cash and owns model 0\n"
                 "  - levels are played in order (mega ramps 0-14, impossible tracks 0-14, deadly\n"
                 "    tracks 0-14), each finished once by the autopilot with model 0 in the\n"
                 "    gameplay scene; the cash is what the game paid into \"cashin\" from the\n"
                 "    start of the drive to its completion panel (finish reward, level extra,\n"
                 "    the three count-ups; 50 frames a second)\n"
                 "  - play time is the drive to the finish plus the count-ups up to the\n"
                 "    completion panel; menus, loading and the showroom are not counted\n"
                 "  - after every level is finished, the last one is replayed, paying and\n"
                 "    taking what it did\n"
                 "  - models are bought in showroom order (1, 2, ... 26) at their charged price\n"
                 "  - no rewarded videos (no double-coin reward, no revives)\n"
                 "  - with mini-games: one visit to the reward scene after every play, every\n"
                 "    turn the visit allows taken on its mini-game (one of %zu, drawn\n"
                 "    uniformly), each sector equally likely; %.0f s a visit\n"
                 "  - mini-game coins, diamonds and gems are their own balances: the game turns\n"
                 "    none of them into cash, so visits only add time (\"+visits\"); the\n"
                 "    \"as cash\" columns show what a visit's coin worth (diamonds %d,\n"
                 "    gems %d coins each, the exchange's rates) would buy if it were cash\n",
                 startCash, games.games.size(), games.visitSeconds, ExchangeCoins::kCoinsPerDiamond,
                 ExchangeCoins::kCoinsPerGem);
    std::fprintf(out,
                 "  - the fortune wheel pays %.0f coins a turn on average for %d, but its coins\n"
                 "    are never stored; it shares the visit's tries, so it is not played\n\n",
                 games.fortunePrize, games.fortuneCost);
}

void PrintLevels(std::FILE* out, const std::vector<EconomyLevel>& levels) {
    std::fprintf(out, "Levels as played:\nmode level  drive s  reward s   cash  note\n");
    for (const EconomyLevel& e : levels)
        std::fprintf(out, "%4d %5d  %7.1f  %8.1f  %5lld  %s\n", e.mode, e.level, e.driveSeconds,
                     e.rewardSeconds, e.cash, e.note.c_str());
}

void PrintGames(std::FILE* out, const MiniGameValue& games) {
    std::fprintf(out,
                 "\nMini-games, one visit (net of turn costs):\n"
                 "%-14s %5s %5s %9s %9s %7s %10s %6s\n",
                 "game", "turns", "cost", "coins", "diamonds", "gems", "coin worth", "s");
    for (const MiniGameValue::Game& g : games.games)
        std::fprintf(out, "%-14s %5d %5d %9.1f %9.2f %7.2f %10.1f %6.1f\n", g.name.c_str(),
                     g.turns, g.turnCost, g.perVisit.coins, g.perVisit.diamonds, g.perVisit.gems,
                     g.perVisit.CoinWorth(), g.seconds);
    // The two empty strings fill the turns and cost columns at their usual width, which keeps the
    // mean's figures under the right headings.
    std::fprintf(out, "%-14s %5s %5s %9.1f %9.2f %7.2f %10.1f %6.1f\n", "mean visit", "", "",
                 games.visit.coins, games.visit.diamonds, games.visit.gems,
                 games.visit.CoinWorth(), games.visitSeconds);
    std::fprintf(out,
                 "A completed free-turn video adds on average %.1f coin worth in %.1f s (the\n"
                 "turns again, and the bonus panel's coin prize); not counted below.\n\n",
                 games.video.CoinWorth(), games.videoSeconds);
}

void PrintTable(std::FILE* out, const std::vector<EconomyRow>& rows) {
    std::fprintf(out,
                 "model  price   total  levels  minutes  +visits min  as cash: levels  "
                 "minutes  coin worth\n");
    for (const EconomyRow& r : rows) {
        // Reach is judged by cash alone. Such a row has no meaningful times, so only its prices
        // are printed, while the CSV line still writes the -1.
        if (r.levels < 0) {
            std::fprintf(out, "%5d  %5d  %6lld  out of reach\n", r.model, r.price, r.totalPrice);
            continue;
        }
        std::fprintf(out, "%5d  %5d  %6lld  %6d  %7.1f  %11.1f  %15d  %7.1f  %10.0f\n", r.model,
                     r.price, r.totalPrice, r.levels, r.minutes, r.minutesWithVisits,
                     r.levelsCoinsAsCash, r.minutesCoinsAsCash, r.coinsByThen);
    }
}

}  // namespace

EconomyLevel MeasureEconomyLevel(GameHost& host, Engine& engine, int mode, int level) {
    EconomyLevel e;
    e.mode = mode;
    e.level = level;
    bool seen = false;
    AutoplayOptions options;
    options.realScene = true;
    options.out = nullptr;
    options.onStep = [&](const AutoplayStep&) {
        // Only the first step reads the balance, so whatever is paid later in the drive counts as
        // the level's pay. The empty string returned below lets the drive go on.
        if (!seen) e.cashBefore = Settings::GetInt(keys::kCashin);
        seen = true;
        return std::string();
    };
    AutoplayResult r = AutoplayLevel(host, engine, mode, level, options);
    // An early return leaves finished false and cash and times at 0. The note takes the error
    // first, then the failure, then the reason the drive stopped.
    if (!r.error.empty() || !r.finished) {
        e.note = !r.error.empty()
                     ? r.error
                     : "not finished: " + (r.failure.empty() ? r.stopped : r.failure);
        return e;
    }
    e.driveSeconds = r.finishSeconds;
    // 60 s at 0.02 s a frame gives 3000 frames, a bound that keeps a panel that never opens from
    // hanging the report.
    const int limit = static_cast<int>(kRewardLimitSeconds / kFrameSeconds);
    int frames = 0;
    while (!CompletionShown() && frames < limit) {
        host.Frame(kFrameSeconds);
        ++frames;
    }
    e.rewardSeconds = frames * static_cast<double>(kFrameSeconds);
    // Asked again because the loop ends for either reason, and the panel may have opened on the
    // very last frame allowed. On a timeout rewardSeconds keeps the full wait.
    if (!CompletionShown()) {
        e.note = "the completion panel never showed";
        return e;
    }
    e.finished = true;
    // The balance now less the balance at the first step: 1500 after 1000 makes 500. Anything
    // taken from the balance in between lowers the result.
    e.cash = Settings::GetInt(keys::kCashin) - e.cashBefore;
    if (r.revives > 0) e.note = std::to_string(r.revives) + " revive(s)";
    return e;
}

std::vector<EconomyRow> EconomyTable(const std::vector<EconomyLevel>& levels,
                                     const MiniGameValue& games, long long startCash) {
    Plays plays(levels);
    // When the mini-games could not be valued, visits cost no time and are worth nothing, so the
    // columns with visits equal the plain ones.
    const double visitSeconds = games.error.empty() ? games.visitSeconds : 0;
    const double visitWorth = games.error.empty() ? games.visit.CoinWorth() : 0;
    std::vector<EconomyRow> rows;
    long long total = 0;
    for (int model = 0; model < keys::kModelCount; ++model) {
        EconomyRow row;
        row.model = model;
        row.price = HasPrice(model) ? ChargedPrice(model) : 0;
        // Prices add up because each model is bought after all those before it: at 100 and 200 for
        // models 1 and 2, model 2 needs 300. A model without a price adds 0.
        total += row.price;
        row.totalPrice = total;
        // Both counts start again from the first play and the starting cash, so a row gives the
        // whole time since the start of the game, not the time since the model before.
        Reach plain = PlaysFor(plays, startCash, total, 0, 0);
        Reach asCash = PlaysFor(plays, startCash, total, visitWorth, visitSeconds);
        row.levels = plain.plays;
        row.minutes = plain.seconds / 60;
        // Out of reach (-1 plays) there are no visits to count either.
        const int visits = std::max(plain.plays, 0);
        // One visit for each play: 12 plays with 30 s visits add 360 s, or 6 minutes.
        row.minutesWithVisits = (plain.seconds + visits * visitSeconds) / 60;
        row.levelsCoinsAsCash = asCash.plays;
        row.minutesCoinsAsCash = asCash.seconds / 60;
        row.coinsByThen = visits * visitWorth;
        rows.push_back(row);
    }
    return rows;
}

std::string EconomyCsvHeading() {
    return "model,price,total_price,levels,minutes,minutes_with_visits,levels_coins_as_cash,"
           "minutes_coins_as_cash,coin_worth_by_then";
}

std::string EconomyCsvLine(const EconomyRow& r) {
    char line[240];
    // The fields must keep the order of EconomyCsvHeading, as nothing else ties the values to
    // their names.
    std::snprintf(line, sizeof line, "%d,%d,%lld,%d,%.2f,%.2f,%d,%.2f,%.0f", r.model, r.price,
                  r.totalPrice, r.levels, r.minutes, r.minutesWithVisits, r.levelsCoinsAsCash,
                  r.minutesCoinsAsCash, r.coinsByThen);
    return line;
}

int RunEconomyReport(const std::string& csvPath, std::FILE* out,
                     const std::function<EconomyLevel(int mode, int level, int index)>& play,
                     const std::function<MiniGameValue()>& games) {
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<EconomyLevel> levels;
    bool allPaid = true;
    for (int mode = 0; mode < kModeCount; ++mode)
        for (int level = 0; level < kLevelsPerMode; ++level) {
            // The size before the push is the play's index, so it runs on across modes instead of
            // starting again at 0 in each.
            levels.push_back(play(mode, level, static_cast<int>(levels.size())));
            // A level that finished but paid nothing also fails the run, though the remaining
            // levels are still played and reported.
            allPaid = allPaid && levels.back().finished && levels.back().cash > 0;
        }
    const MiniGameValue value = games();
    // A new player's cash, as the first drive found it.
    const long long startCash = levels.empty() ? 0 : levels.front().cashBefore;
    const std::vector<EconomyRow> rows = EconomyTable(levels, value, startCash);
    // Without an output stream the printed report is skipped, but the CSV and the return value are
    // still produced.
    if (out) {
        PrintHeader(out, value, startCash);
        if (!value.error.empty()) std::fprintf(out, "Mini-games: %s\n\n", value.error.c_str());
        PrintLevels(out, levels);
        PrintGames(out, value);
        PrintTable(out, rows);
        std::fprintf(out, "(%.1f s of wall time)\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                         .count());
    }
    bool written = true;
    if (!csvPath.empty()) {
        std::ofstream csv(csvPath, std::ios::trunc);
        csv << EconomyCsvHeading() << '\n';
        for (const EconomyRow& r : rows) csv << EconomyCsvLine(r) << '\n';
        // Closed before the check, because buffered text may only reach the disk here and a failed
        // flush would otherwise be missed. A file that never opened shows up in the same test.
        csv.close();
        written = static_cast<bool>(csv);
        if (!written)
            std::fprintf(stderr, "stuntway: the economy CSV %s could not be written\n",
                         csvPath.c_str());
    }
    // A mini-game error also gives 1, even when every level paid and the CSV was written.
    return allPaid && written && value.error.empty() ? 0 : 1;
}

}  // namespace stuntway::automation
