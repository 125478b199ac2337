/*
 * Finds contacts that began or ended by comparing this step's sorted pairs with the last step's.
 * Each step runs BeginStep, Add per pair, then EndStep.
 */
#include "platform/contact_pairs.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace stuntway {

void ContactPairs::BeginStep() {
    std::swap(mPrevious, mCurrent);
    mCurrent.clear();
    mEntered.clear();
    mExited.clear();
}

void ContactPairs::Add(std::uint64_t a, std::uint64_t b) {
    if (a == b) return;
    mCurrent.push_back(a < b ? IdPair{a, b} : IdPair{b, a});
}

void ContactPairs::EndStep() {
    if (mCurrent.empty() && mPrevious.empty()) return;   // the usual step: nothing touches
    std::sort(mCurrent.begin(), mCurrent.end());
    mCurrent.erase(std::unique(mCurrent.begin(), mCurrent.end()), mCurrent.end());
    // Needs both lists sorted; mPrevious was sorted by its own EndStep. From {1,2},{1,3} to
    // {1,3},{2,4}, {2,4} enters and {1,2} exits.
    std::set_difference(mCurrent.begin(), mCurrent.end(), mPrevious.begin(), mPrevious.end(),
                        std::back_inserter(mEntered));
    std::set_difference(mPrevious.begin(), mPrevious.end(), mCurrent.begin(), mCurrent.end(),
                        std::back_inserter(mExited));
}

void ContactPairs::Forget(std::uint64_t id) {
    // Erasing keeps the order the next comparison relies on.
    std::erase_if(mCurrent, [id](const IdPair& p) { return p.a == id || p.b == id; });
}

}  // namespace stuntway
