// Contact-pair diffing: sequences of steps' touching pairs against the pairs that enter and exit,
// forgotten ids, and steps that allocate nothing once warmed up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/counting_new.h"
#include "platform/contact_pairs.h"

namespace stuntway::testing {
namespace {

using Pairs = std::vector<IdPair>;

// "1-2 4-3": pairs of ids, as written.
Pairs Parse(const std::string& text) {
    // Pairs keep the written order, ids and repeats, so "2-1" stays 2 then 1. Reading stops at the
    // first piece that does not fit, and an empty text gives no pairs.
    Pairs out;
    std::istringstream in(text);
    std::uint64_t a = 0, b = 0;
    char dash = 0;
    while (in >> a >> dash >> b) out.push_back({a, b});
    return out;
}

// Nothing is sorted or merged here, so comparing the text with an expected one also checks order,
// the smaller id first, and repeats.
std::string Show(std::span<const IdPair> pairs) {
    std::string out;
    for (const IdPair& p : pairs)
        out += (out.empty() ? "" : " ") + std::to_string(p.a) + "-" + std::to_string(p.b);
    return out;
}

struct Step {
    const char* fed;                 // as a backend finds them: any order, repeats
    const char* entered;             // expected, ascending
    const char* exited;
    // Takes effect only in the next step. After "2" is forgotten, feeding "2-1 3-4" enters 1-2
    // anew, keeps 3-4 silent, and never reports 2-3 as exited.
    const char* forgetAfter;         // ids that leave after the step
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST(ContactPairs, StepSequencesGiveTheirEntriesAndExitsInAscendingOrder) {
    const std::vector<Sequence> table = {
        {"enter, stay, exit",
         {{"1-2", "1-2", "", ""}, {"1-2", "", "", ""}, {"", "", "1-2", ""}, {"", "", "", ""}}},
        {"either order and repeats are one pair; a pair with itself is none",
         {{"2-1 1-2 2-1 3-3", "1-2", "", ""}, {"1-2", "", "", ""}}},
        {"an unsorted feed is reported ascending by a, then b",
         {{"9-4 2-7 3-1 2-5", "1-3 2-5 2-7 4-9", "", ""}, {"7-2", "", "1-3 2-5 4-9", ""}}},
        {"a pair that parts and touches again enters again",
         {{"5-6", "5-6", "", ""}, {"", "", "5-6", ""}, {"6-5", "5-6", "", ""}}},
        {"one pair ends as another starts",
         {{"1-2 1-3", "1-2 1-3", "", ""}, {"1-3 2-3", "2-3", "1-2", ""}}},
        {"a forgotten id's pairs end unreported and enter anew",
         {{"1-2 2-3 3-4", "1-2 2-3 3-4", "", "2"},
          {"2-1 3-4", "1-2", "", ""},
          {"3-4", "", "1-2", "3 4"},
          {"", "", "", ""}}},
        {"ids beyond 32 bits keep their order",
         {{"1099511627775-1 2-68719476735", "1-1099511627775 2-68719476735", "", ""}}},
    };
    for (const Sequence& seq : table) {
        // One tracker lives through a whole sequence, since each step is judged against the one
        // before; a new one per sequence keeps pairs from carrying over.
        ContactPairs pairs;
        for (std::size_t i = 0; i < seq.steps.size(); ++i) {
            const Step& step = seq.steps[i];
            pairs.BeginStep();
            for (const IdPair& p : Parse(step.fed)) pairs.Add(p.a, p.b);
            pairs.EndStep();
            const std::string where = std::string(seq.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(Show(pairs.Entered()), step.entered) << where;
            EXPECT_EQ(Show(pairs.Exited()), step.exited) << where;
            std::istringstream ids(step.forgetAfter);
            // Runs after the checks, so forgetting cannot disturb the results of the step just
            // compared.
            for (std::uint64_t id = 0; ids >> id;) pairs.Forget(id);
        }
    }
}

TEST(ContactPairs, TouchingListsThisStepsPairsLessForgottenOnes) {
    ContactPairs pairs;
    pairs.BeginStep();
    pairs.Add(7, 3);
    pairs.Add(1, 2);
    // The same pair as 7, 3 the other way round; it must be listed once, as 3-7.
    pairs.Add(3, 7);
    pairs.EndStep();
    EXPECT_EQ(Show(pairs.Touching()), "1-2 3-7");
    pairs.Forget(7);
    EXPECT_EQ(Show(pairs.Touching()), "1-2");
    // Forgetting takes 3-7 out of the touching list at once but leaves the finished step's entries
    // as they were.
    EXPECT_EQ(Show(pairs.Entered()), "1-2 3-7") << "this step's result holds";
}

TEST(ContactPairs, AWarmedUpStepAllocatesNothing) {
    ContactPairs pairs;
    // Two alternating sets: every step has entries and exits.
    auto feed = [&](int step) {
        pairs.BeginStep();
        // Even steps feed the 32 even values of i, odd steps the 32 odd ones. The first id is at
        // most 64 and the second at least 137, so no two pairs coincide.
        for (std::uint64_t i = 0; i < 64; ++i)
            if ((i + step) % 2 == 0) pairs.Add(i + 1, 200 - i);
        // Fed in every step, so after the first it neither enters nor exits, and the final counts
        // are 32, not 33.
        pairs.Add(500, 501);
        pairs.EndStep();
    };
    // Both sets pass twice before counting starts, giving kept storage the chance to reach its
    // full size.
    for (int step = 0; step < 4; ++step) feed(step);
    const long before = gAllocations;
    // Warm-up ended on odd step 3, so starting again at 0 still swaps the sets.
    for (int step = 0; step < 100; ++step) feed(step);
    EXPECT_EQ(gAllocations, before);
    // Step 99 is odd: its 32 pairs enter and the 32 of step 98 exit.
    EXPECT_EQ(pairs.Entered().size(), 32u);
    EXPECT_EQ(pairs.Exited().size(), 32u);
}

}  // namespace
}  // namespace stuntway::testing
