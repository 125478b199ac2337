// Contact-pair diffing: after each step a backend feeds the pairs of ids that touch, and reads
// which pairs started and which stopped touching since the step before. A pair is unordered
// (stored with a < b) and pairs are reported in ascending (a, b) order, so a run repeats exactly.
// The buffers are kept from step to step: once warmed up, a step allocates nothing.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <vector>

namespace stuntway {

struct IdPair {
    std::uint64_t a = 0, b = 0;      // a < b
    auto operator<=>(const IdPair&) const = default;
};

class ContactPairs {
public:
    // Starts a step's feed; what was fed before becomes what this step is compared with.
    void BeginStep();
    // A pair touching after this step, in either order; repeats are fine, a == b is ignored.
    void Add(std::uint64_t a, std::uint64_t b);
    // Ends the feed and finds what changed. The results hold until the next BeginStep.
    void EndStep();

    std::span<const IdPair> Entered() const { return mEntered; }
    std::span<const IdPair> Exited() const { return mExited; }
    // The pairs touching as of the last EndStep (less forgotten ones), ascending.
    std::span<const IdPair> Touching() const { return mCurrent; }

    // The id left the world (any time between steps): its pairs end without being reported as
    // exited, and touching again they enter anew.
    void Forget(std::uint64_t id);

private:
    std::vector<IdPair> mPrevious, mCurrent, mEntered, mExited;
};

}  // namespace stuntway
