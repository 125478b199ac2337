// The kill test: the game, headless, buys vehicles and earns finish rewards in a loop and is
// killed with -9 at a random moment, round after round on one data directory. After each kill the
// cash must match what the owned vehicles cost and the rewards the game reported: no cash taken
// without a vehicle, no vehicle that was not paid for. CTest runs a few rounds; scripts/kill-test
// runs hundreds (STUNTWAY_KILL_ROUNDS).
#include <random>

#include "game_flow/saved_keys.h"
#include "game_flow/showroom.h"
#include "store_fixture.h"

namespace stuntway::testing {
namespace {

// Level 9 of the mega ramps: a finish pays 300 + 700 and nothing more while no frame runs.
constexpr int kReward = 1000;
constexpr int kFirstCash = 500;
// The cheap models: a fresh directory once they are all owned keeps purchases frequent, and a
// short time to the kill has several rounds restart on one directory.
constexpr int kModelsPerDirectory = 9;

const char* kLoop = R"(
local frames = 0
while game.scene() ~= 'PlayMenu' do
  game.frames(1)
  frames = frames + 1
  assert(frames < 3000, 'the gameplay scene did not load')
end
game.frames(1)
io.stdout:write('ready\n'); io.stdout:flush()
for i = 1, 100000000 do
  local n = 1
  while n <= 26 and game.key('car' .. n) == 1 do n = n + 1 end
  local bought = false
  if n <= 26 then
    game.set('GCPlayUI', 'ModleNum', n)
    game.call('GCPlayUI', 'CarCheck')
    game.press('BuyButton')
    bought = game.key('car' .. n) == 1
  end
  if bought then
    io.stdout:write('buy ', n, '\n')
  else
    game.call('GCParkingbarScrip', 'completecond')
    io.stdout:write('earn\n')
  end
  io.stdout:flush()
end
)";

int EnvInt(const char* name, int fallback, int low, int high) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (*end || n < low || n > high) return fallback;
    return static_cast<int>(n);
}

TEST_F(StoreTest, KillTestLeavesNoPurchaseHalfApplied) {
    const int rounds = EnvInt("STUNTWAY_KILL_ROUNDS", 12, 1, 100000);
    const int maxDelayMs = EnvInt("STUNTWAY_KILL_MAX_MS", 40, 1, 60000);
    const unsigned seed = static_cast<unsigned>(
        EnvInt("STUNTWAY_KILL_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff), 0,
               0x7fffffff));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, maxDelayMs);
    std::string script = dir + "/loop.lua";
    std::ofstream(script) << kLoop;
    const std::string data = dir + "/data";

    int halfApplied = 0, purchases = 0, rewards = 0, directories = 0;
    long long confirmed = 0;  // rewards the game reported stored in this directory
    bool fresh = true;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        if (fresh) {
            fs::remove_all(data);
            confirmed = 0;
            fresh = false;
            ++directories;
        }
        GameProcess game({"--headless", "--seed", std::to_string(round), "--data-dir", data,
                          "--mode", "0", "--level", "9", "--model", "0", "--script", script},
                         dir + "/err.txt");
        ASSERT_TRUE(game.Started());
        std::optional<std::string> ready = game.Line(std::chrono::seconds(60));
        ASSERT_EQ(ready, std::string("ready")) << ReadFile(dir + "/err.txt");
        std::vector<std::string> lines;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(random));
        while (std::chrono::steady_clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (auto line = game.Line(std::max(left, std::chrono::milliseconds(1))))
                lines.push_back(*line);
        }
        game.Kill();
        for (std::string& l : game.RestOfLines()) lines.push_back(std::move(l));

        long long reported = 0;
        std::vector<int> bought;
        for (const std::string& l : lines) {
            if (l == "earn")
                ++reported;
            else if (l.rfind("buy ", 0) == 0)
                bought.push_back(std::atoi(l.c_str() + 4));
        }
        rewards += static_cast<int>(reported);
        purchases += static_cast<int>(bought.size());

        std::string notice;
        auto store = sqlite::SqliteSettingsStore::Open(data + "/settings.db", &notice);
        ASSERT_TRUE(store) << notice;
        ASSERT_TRUE(notice.empty()) << notice;
        ASSERT_EQ(store->ReadInt(keys::kFirst), 1);
        long long cash = store->ReadInt(keys::kCashin).value_or(0);
        long long paid = 0;
        int owned = 0;
        for (int m = 1; m < keys::kModelCount; ++m) {
            if (store->ReadInt(keys::CarKey(m)).value_or(0) != 1) continue;
            paid += ChargedPrice(m);
            ++owned;
        }
        for (int m : bought) EXPECT_EQ(store->ReadInt(keys::CarKey(m)), 1) << "reported bought";
        // Every reward the game reported is there, and at most one more it had no time to report.
        long long earned = cash + paid - kFirstCash;
        long long before = confirmed + reported;
        bool whole =
            earned % kReward == 0 && earned / kReward >= before && earned / kReward <= before + 1;
        if (!whole) {
            ++halfApplied;
            ADD_FAILURE() << "cash " << cash << " with " << owned << " models worth " << paid
                          << " after " << before << " reported rewards of " << kReward;
            fresh = true;
            continue;
        }
        confirmed = earned / kReward;
        fresh = owned >= kModelsPerDirectory;
    }
    std::printf(
        "kill test: %d rounds (seed %u) in %d data directories; %d purchases and %d "
        "rewards reported stored before the kills; %d rounds left a purchase half-applied\n",
        rounds, seed, directories, purchases, rewards, halfApplied);
    EXPECT_EQ(halfApplied, 0);
}

}  // namespace
}  // namespace stuntway::testing
