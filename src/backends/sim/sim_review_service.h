// The simulated review service: requests and launches complete after their scripted latency,
// in the order they were made when they fall due together. A successful launch shows the
// prompt (one log line and a count); this service never holds a prompt back.
#pragma once

#include "backends/sim/ad_script.h"
#include "backends/sim/sim_clock.h"
#include "platform/review_service.h"

#include <functional>

namespace stuntway::sim {

class SimReviewService : public ReviewService {
public:
    SimReviewService(const SimClock& clock, const AdScript& script, OperationLog& ops)
        : mClock(clock), mScript(script), mOps(ops) {}

    std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;

    void Advance() { mQueue.RunDue(mClock.now); }
    // Called when a prompt is shown, after its log line (the window's on-screen panel).
    void SetPresenter(std::function<void()> present) { mPresent = std::move(present); }
    int PromptsShown() const { return mPrompts; }

private:
    const SimClock& mClock;
    const AdScript& mScript;
    OperationLog& mOps;
    NoticeQueue mQueue;
    int mNextSerial = 1;
    int mPrompts = 0;
    std::function<void()> mPresent;
};

}  // namespace stuntway::sim
