// Mini-game value: what a visit to the reward scene pays on average, worked out from the scene
// the game builds (its variants, their sectors and prize rules, tries, free turns, picks and
// turn costs) and the prize operations' amounts. A visit shows one variant, drawn uniformly,
// and the player takes every turn it allows; a completed free-turn video gives the turns again
// and opens the bonus panel. Balances are the mini-games' own (coins, diamonds, gems), never
// the gameplay cash; `CoinWorth` counts diamonds and gems at the exchange's rates.
#pragma once

#include <string>
#include <vector>

namespace stuntway {
class Engine;
namespace automation {
class GameHost;

struct Haul {
    double coins = 0, diamonds = 0, gems = 0;
    double CoinWorth() const;        ///< coins, with diamonds and gems exchanged
    Haul& operator+=(const Haul& o);
    Haul operator*(double k) const;
};

struct MiniGameValue {
    struct Game {
        std::string name;
        int turns = 0;               ///< turns a visit allows
        int turnCost = 0;            ///< coins a turn takes
        Haul perTurn;                ///< the mean prize of a turn
        Haul perVisit;               ///< every turn's prize less its cost
        double seconds = 0;          ///< s of game time for the visit's turns
        bool videoRestores = false;  ///< a free-turn video gives these turns again
    };
    std::vector<Game> games;
    Haul visit;                      ///< mean over the games
    double visitSeconds = 0;         ///< mean, with the way to the scene and back
    Haul video;                      ///< a completed free-turn video, mean over the games
    double videoSeconds = 0;
    double fortunePrize = 0;         ///< the fortune wheel's mean prize, coins
    int fortuneCost = 0;             ///< and its turn cost; its coins are never stored
    std::string error;               ///< the scene could not be read
};

// Seconds for going to the reward scene and back, taken as a plain assumption.
inline constexpr double kRewardVisitOverheadSeconds = 10;
// Seconds a treasure-hunt pick takes (a tap and the reveal).
inline constexpr double kHuntPickSeconds = 1;

// Boots the game in `host` if needed, loads the reward scene and works the values out.
MiniGameValue MeasureMiniGames(GameHost& host, Engine& engine);

}  // namespace automation
}  // namespace stuntway
