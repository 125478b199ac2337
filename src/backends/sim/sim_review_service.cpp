/*
 * Hands back a pending operation at once and queues its completion, which a later Advance delivers
 * on the simulated clock.
 */
#include "backends/sim/sim_review_service.h"

#include "core/log.h"

namespace stuntway::sim {

std::shared_ptr<ReviewOperation> SimReviewService::RequestReviewFlow() {
    mOps.Add("review.request");
    auto op = std::make_shared<ReviewOperation>();
    int serial = mNextSerial++;
    // The outcome is fixed when the call is made; a knob changed during the latency affects later
    // requests only.
    bool ok = mScript.reviewRequestOk;
    mQueue.Schedule(mClock.now + mScript.reviewRequestLatency, [op, serial, ok] {
        if (ok) op->Complete(ReviewErrorCode::NoError, ReviewInfo{serial});
        else op->Complete(ReviewErrorCode::ErrorRequestingFlow);
    });
    return op;
}

std::shared_ptr<ReviewOperation> SimReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    mOps.Add("review.launch " + std::to_string(info.serial));
    auto op = std::make_shared<ReviewOperation>();
    bool ok = mScript.reviewLaunchOk;
    mQueue.Schedule(mClock.now + mScript.reviewLaunchLatency, [this, op, ok] {
        if (!ok) {
            op->Complete(ReviewErrorCode::ErrorLaunchingFlow);
            return;
        }
        // The prompt is counted, logged and presented before the operation completes, so code
        // reacting to completion already sees it.
        ++mPrompts;
        mOps.Add("review.prompt");
        Log::Info("review prompt shown");
        if (mPresent) mPresent();
        op->Complete(ReviewErrorCode::NoError);
    });
    return op;
}

}  // namespace stuntway::sim
