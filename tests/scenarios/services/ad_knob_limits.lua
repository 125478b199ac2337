-- game.ads refuses seconds that are not finite or longer than an hour (an ad that never closes
-- would freeze the game under it) and values that are not texts, numbers or booleans, naming the
-- knob each time; a refused knob changes nothing, and the largest allowed value still works.
game.run(1)

local function refused(knobs, expect)
  local ok, message = pcall(game.ads, knobs)
  assert(not ok, "refused: " .. expect)
  assert(string.find(message, expect, 1, true), "got: " .. tostring(message))
end

refused({duration = 0 / 0}, "game.ads: duration is not a finite number")
refused({rewarded_duration = 1 / 0}, "game.ads: rewarded_duration is not a finite number")
refused({interstitial_duration = -1 / 0}, "game.ads: interstitial_duration is not a finite number")
refused({duration = 1e300}, "game.ads: duration: expected seconds from 0 to 3600, got 1e+300")
refused({latency = 3600.5}, "game.ads: latency: expected seconds from 0 to 3600")
refused({unit_init_delay = "inf"},
        "game.ads: unit_init_delay: expected seconds from 0 to 3600 or never")
refused({review_launch_latency = "nan"}, "game.ads: review_launch_latency: expected seconds")
refused({duration = {}}, "game.ads: duration must be a text, a number or a boolean")
refused({duration = setmetatable({}, {__tostring = function() error("boom") end})},
        "game.ads: duration must be a text, a number or a boolean")

-- The refused values took no effect: choosing a level shows the headless interstitial, which
-- closes at once instead of staying up for 1e300 s.
game.run(3)
assert(game.scene() == "User", "the main menu is up, got " .. game.scene())
assert(game.press("PlayButton") and game.press("ImpossibleTracksButton") and game.press("Level1"))
game.frames(2)
assert(game.ads().covers_shown >= 1, "the interstitial was shown")
assert(not game.ads().cover, "and it is gone again")

-- An hour is still allowed.
assert(pcall(game.ads, {interstitial_duration = 3600, latency = "3600"}), "an hour is accepted")
