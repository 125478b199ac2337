/*
 * Routes review requests and launches to the installed service, looked up afresh on each call, so
 * a ReviewManager made before Review::Use still reaches the new service. With none installed, a
 * fallback answers with failed operations instead of null pointers.
 */
#include "platform/review_service.h"

namespace stuntway {
namespace {

class UnavailableReviewService : public ReviewService {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        auto op = std::make_shared<ReviewOperation>();
        // Completed before it is returned, so a caller waiting on IsDone goes straight on and
        // finds the error with no result.
        op->Complete(ReviewErrorCode::ErrorRequestingFlow);
        return op;
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo&) override {
        auto op = std::make_shared<ReviewOperation>();
        op->Complete(ReviewErrorCode::ErrorLaunchingFlow);
        return op;
    }
};

ReviewService*& Installed() {
    static ReviewService* service = nullptr;
    return service;
}
}  // namespace

void Review::Use(ReviewService* service) { Installed() = service; }

ReviewService& Review::Service() {
    static UnavailableReviewService unavailable;
    return Installed() ? *Installed() : unavailable;
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
    return Review::Service().RequestReviewFlow();
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
    return Review::Service().LaunchReviewFlow(info);
}

}  // namespace stuntway
