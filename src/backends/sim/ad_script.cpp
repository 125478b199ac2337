/*
 * Turns key=value text into the fields of an AdScript. ApplyKnobList cuts the list into pairs,
 * ApplyKnob adds the key to a refusal, and SetKnob finds the field and hands the value to the
 * parser for its kind. Errors travel back as text, with an empty string for success, and a refused
 * value leaves its field as it was.
 */
#include "backends/sim/ad_script.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace stuntway::sim {
namespace {

// An ad or a latency longer than this is a typing error; beyond it the game would sit under a
// cover that never closes. (from_chars also reads "nan" and "inf", which are refused here.)
constexpr double kMaxSeconds = 3600;

bool ParseSeconds(const std::string& v, double& out, bool allowNever) {
    if (allowNever && v == "never") {
        // Any negative initDelay means that the network does not initialise.
        out = -1;
        return true;
    }
    const char* end = v.data() + v.size();
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), end, d);
    // The whole text has to be a number, so "5s" is refused because p stops at the "s". NaN needs
    // the isfinite test: it compares false with both bounds and would pass them.
    if (ec != std::errc() || p != end || !std::isfinite(d) || d < 0 || d > kMaxSeconds)
        return false;
    out = d;
    return true;
}

std::string Format(FormatScript& f, const std::string& v) {
    if (v == "none") {
        // The outcome is kept; the other words set fill again, so a later "skip" undoes an earlier
        // "none".
        f.fill = false;
        return "";
    }
    if (v == "complete" || v == "fill") f.outcome = AdOutcome::Complete;
    else if (v == "skip") f.outcome = AdOutcome::Skip;
    else if (v == "fail") f.outcome = AdOutcome::Fail;
    else return "expected complete, skip, fail or none, got " + v;
    f.fill = true;
    return "";
}

std::string Seconds(double& field, const std::string& v, bool allowNever = false) {
    double d = 0;
    // Parsed into a local first, so the field changes only on success. A long value is cut to 40
    // characters in the message.
    if (!ParseSeconds(v, d, allowNever))
        return std::string("expected seconds from 0 to 3600") + (allowNever ? " or never" : "") +
               ", got " + (v.size() > 40 ? v.substr(0, 40) + "..." : v);
    field = d;
    return "";
}

std::string Flag(bool& field, const std::string& v, const char* yes, const char* no) {
    if (v == yes || v == "true" || v == "1") field = true;
    else if (v == no || v == "false" || v == "0") field = false;
    else return std::string("expected ") + yes + " or " + no + ", got " + v;
    return "";
}

// Applies `set` to the networks the key's prefix names.
std::string ForNetworks(AdScript& s, const std::string& prefix,
                        const std::function<std::string(NetworkScript&)>& set) {
    if (prefix == "unit_") return set(s.unit);
    if (prefix == "placement_") return set(s.placement);
    // No prefix means both networks. The value is judged the same way for each, so a refusal by
    // the first leaves both unchanged.
    std::string e = set(s.unit);
    return e.empty() ? set(s.placement) : e;
}

std::string SetKnob(AdScript& s, const std::string& key, const std::string& value) {
    // Keys without a network are matched whole before any prefix is looked for.
    if (key == "duration") {
        std::string e = Seconds(s.interstitialDuration, value);
        return e.empty() ? Seconds(s.rewardedDuration, value) : e;
    }
    if (key == "interstitial_duration") return Seconds(s.interstitialDuration, value);
    if (key == "rewarded_duration") return Seconds(s.rewardedDuration, value);
    if (key == "auto_close") return Flag(s.autoClose, value, "true", "false");
    if (key == "review_request") return Flag(s.reviewRequestOk, value, "ok", "error");
    if (key == "review_launch") return Flag(s.reviewLaunchOk, value, "ok", "error");
    if (key == "review_request_latency") return Seconds(s.reviewRequestLatency, value);
    if (key == "review_launch_latency") return Seconds(s.reviewLaunchLatency, value);

    // "unit_rewarded" splits into "unit_" and "rewarded" and reaches the unit network alone; plain
    // "rewarded" keeps an empty prefix and reaches both. The key itself stays whole for the error
    // text.
    std::string prefix;
    std::string rest = key;
    for (const char* p : {"unit_", "placement_"})
        if (key.starts_with(p)) {
            prefix = p;
            rest = key.substr(prefix.size());
        }
    if (rest == "rewarded")
        return ForNetworks(s, prefix, [&](NetworkScript& n) { return Format(n.rewarded, value); });
    if (rest == "interstitial")
        return ForNetworks(s, prefix, [&](NetworkScript& n) { return Format(n.interstitial, value); });
    if (rest == "banner")
        return ForNetworks(s, prefix, [&](NetworkScript& n) { return Format(n.banner, value); });
    if (rest == "latency")
        return ForNetworks(s, prefix, [&](NetworkScript& n) { return Seconds(n.latency, value); });
    if (rest == "init_delay")
        return ForNetworks(s, prefix,
                           [&](NetworkScript& n) { return Seconds(n.initDelay, value, true); });
    return "unknown ad knob " + key;
}

}  // namespace

AdScript AdScript::Windowed() {
    // Fill and outcome keep their defaults, so ads load and complete; what changes is the timing
    // and auto close.
    AdScript s;
    for (NetworkScript* n : {&s.unit, &s.placement}) {
        n->initDelay = 0.5;
        n->latency = 1.0;
    }
    s.interstitialDuration = 5;
    s.rewardedDuration = 10;
    s.autoClose = false;
    s.reviewRequestLatency = 0.3;
    s.reviewLaunchLatency = 0.5;
    return s;
}

std::string ApplyKnob(AdScript& s, const std::string& key, const std::string& value) {
    std::string e = SetKnob(s, key, value);
    // The unknown-key message already names the key. Others get it in front, as in "latency:
    // expected seconds from 0 to 3600, got 2s".
    if (e.empty() || e.starts_with("unknown ad knob")) return e;
    return key + ": " + e;
}

std::string ApplyKnobList(AdScript& script, const std::string& list) {
    std::stringstream in(list);
    std::string item;
    // Pairs apply from left to right and later ones win: "duration=5,rewarded_duration=10" gives
    // interstitials 5 s and rewarded videos 10 s. Pairs before a refused one stay applied. Spaces
    // are not trimmed, so " latency=1" is an unknown key.
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string::npos) return "expected key=value, got " + item;
        std::string e = ApplyKnob(script, item.substr(0, eq), item.substr(eq + 1));
        if (!e.empty()) return e;
    }
    return "";
}

}  // namespace stuntway::sim
