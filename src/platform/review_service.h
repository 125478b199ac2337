// The in-app review service: review information comes from an asynchronous request, and the
// rating prompt from an asynchronous launch with that information. Whether the prompt really
// appears is the service's decision. Operations complete between frames; a timed sequence waits
// for one with a named awaiter,
// `Until done([op] { return op->IsDone(); }); co_await done;`.
#pragma once

#include <memory>
#include <optional>

namespace stuntway {

enum class ReviewErrorCode { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2 };

struct ReviewInfo {
    int serial = 0;   ///< which request produced it
};

// The shared state of one request or launch; the service completes it once.
class ReviewOperation {
public:
    bool IsDone() const { return mDone; }
    ReviewErrorCode Error() const { return mError; }
    // The review information of a successful request; none for a launch or a failure.
    const std::optional<ReviewInfo>& Result() const { return mResult; }

    void Complete(ReviewErrorCode error, std::optional<ReviewInfo> result = std::nullopt) {
        if (mDone) return;
        mDone = true;
        mError = error;
        mResult = error == ReviewErrorCode::NoError ? result : std::nullopt;
    }

private:
    bool mDone = false;
    ReviewErrorCode mError = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> mResult;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// The handle the game keeps: it reaches whichever service is installed when it is used.
class ReviewManager {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow();
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);
};

class Review {
public:
    // Installs the service (not owned); without one, every operation fails at once.
    static void Use(ReviewService* service);
    static ReviewService& Service();
    static std::unique_ptr<ReviewManager> CreateManager() { return std::make_unique<ReviewManager>(); }
};

}  // namespace stuntway
