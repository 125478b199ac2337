// The review prompt: the request at activation, and which of many completions get a prompt.
#include "services_fixture.h"

namespace stuntway::testing {
namespace {

struct ReviewCase {
    const char* name;
    const char* requestLatency;
    const char* launchLatency;
    int expectedPrompts;   // of six level completions
};

class ReviewAttempts : public ServicesTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewAttempts, OverlappingCompletionsDecideWhichCallsPrompt) {
    const ReviewCase& c = GetParam();
    Knob("review_request_latency", c.requestLatency);
    Knob("review_launch_latency", c.launchLatency);
    Boot();
    Run(1);
    for (int i = 0; i < 6; ++i) {
        Ads().CallForReview();
        Run(2);
    }
    EXPECT_EQ(Sim().ReviewSim().PromptsShown(), c.expectedPrompts);
    EXPECT_EQ(Ops("review.request"), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Timing, ReviewAttempts,
    ::testing::Values(
        // The fresh request completes before the launch: the launch clears it, so every
        // second completion prompts.
        ReviewCase{"request_first", "0", "0.2", 3}, ReviewCase{"same_time", "0", "0", 3},
        // The launch completes first: the fresh information survives for the next call.
        ReviewCase{"launch_first", "0.5", "0", 6}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ServicesTest, FailedRequestAtActivationMeansNoFirstPrompt) {
    Knob("review_request", "error");
    Boot();
    Run(0.5);
    Knob("review_request", "ok");
    Ads().CallForReview();
    Run(1);
    EXPECT_EQ(Ops("review.launch 2"), 0);
    EXPECT_EQ(Sim().ReviewSim().PromptsShown(), 0);
    Ads().CallForReview();   // the first call's own request supplies this one
    Run(1);
    EXPECT_EQ(Sim().ReviewSim().PromptsShown(), 1);
}

TEST_F(ServicesTest, LaunchErrorsAreIgnoredAndStillClearTheInformation) {
    Knob("review_launch", "error");
    Boot();
    Run(0.5);
    Ads().CallForReview();
    Run(1);
    EXPECT_EQ(Ops("review.launch 1"), 1);
    EXPECT_EQ(Sim().ReviewSim().PromptsShown(), 0);
    EXPECT_FALSE(Ads()._playReviewInfo.has_value());
}

}  // namespace
}  // namespace stuntway::testing
