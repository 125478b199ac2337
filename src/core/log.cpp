/*
 * Passes a line first to the capture buffer, when capturing is on, and then to the current sink.
 * Both are function-local statics created at first use, so a line can be logged even while other
 * globals are still being constructed. Stopping the capture leaves the stored lines readable until
 * they are cleared.
 */
#include "core/log.h"

#include <cstdio>

namespace stuntway {
namespace {

Log::Sink& CurrentSink() {
    static Log::Sink sink = [](LogLevel level, std::string_view text) {
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                     static_cast<int>(text.size()), text.data());
    };
    return sink;
}

struct CaptureState {
    bool on = false;
    std::vector<LogLine> lines;
};

CaptureState& Capture() {
    static CaptureState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Notice(std::string_view text) { Write(LogLevel::Notice, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (Capture().on) {
        auto& lines = Capture().lines;
        // At 262144 lines the oldest 131072 go in one erase, so the vector is not shifted again
        // for each new line.
        if (lines.size() >= kMaxCaptured)
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kMaxCaptured / 2));
        lines.push_back({level, std::string(text)});
    }
    // Calling an empty std::function would throw; this check lets an empty sink mean silence.
    if (CurrentSink()) CurrentSink()(level, text);
}

void Log::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Log::StartCapture() { Capture().on = true; }
void Log::StopCapture() { Capture().on = false; }
void Log::ClearCaptured() { Capture().lines.clear(); }
const std::vector<LogLine>& Log::Captured() { return Capture().lines; }

int Log::CountCaptured(std::string_view text) {
    int n = 0;
    for (const auto& l : Capture().lines) n += (l.text == text);
    return n;
}

}  // namespace stuntway
