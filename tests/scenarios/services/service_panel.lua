-- The service test panel, reached with --scene ServiceTest after the bootstrap set the services
-- up. Started with --ads placement_rewarded=none,rewarded_duration=0.5: the command-line knobs
-- hold from the first frame on.
game.run(1)
assert(game.scene() == "ServiceTest", "the test panel's scene is up, got " .. game.scene())
local state = game.ads()
assert(not state.placement_rewarded_ready, "--ads placement_rewarded=none took effect")
assert(state.unit_rewarded_loaded, "the unit network's first rewarded ad loaded")

local function last(list) return list[#list] end
local function count(list, item)
  local n = 0
  for _, v in ipairs(list) do if v == item then n = n + 1 end end
  return n
end

-- A rewarded video watched to the end: 100 test coins, and the loading panel came and went.
assert(game.press("ShowRewardedButton"))
assert(game.get("KarvoAdsManager", "_loadingpanel.active") == true, "the loading panel is up")
game.frames(1)
assert(game.ads().cover, "the rewarded video covers the game")
game.run(1.5)
assert(not game.ads().cover)
assert(game.key("totalcoins") == 100, "one earned video pays 100, got " .. tostring(game.key("totalcoins")))
assert(game.get("TestAllPluginsDemo", "totalCoins.text") == "Total Coins: 100")
assert(game.get("KarvoAdsManager", "_loadingpanel.active") == false, "the loading panel is gone")

-- Skipped: no coins. Not available anywhere: the native alert, still no coins.
game.ads{rewarded = "skip"}
game.run(1.5)   -- the next unit ad is requested 1 s after the close
assert(game.press("ShowRewardedButton"))
game.run(1.5)
assert(game.key("totalcoins") == 100, "a skipped video pays nothing")
game.ads{rewarded = "none"}
game.run(1.5)
assert(game.press("ShowRewardedButton"))
assert(last(game.alerts()) == "Reward Not Available", "no ad anywhere: the native alert")
local alertLines = 0
for _, line in ipairs(game.log()) do
  if line.text == "native alert: Reward Not Available" then alertLines = alertLines + 1 end
end
assert(alertLines == 1, "headless, the alert is one log line")
assert(game.key("totalcoins") == 100)

-- No unit interstitial: the placement network's default placement is asked for instead.
game.ads{unit_interstitial = "none", placement_interstitial = "complete"}
assert(game.press("InterstitialStoreButton"))
assert(last(game.ad_calls()) == "placement.show video", "got " .. tostring(last(game.ad_calls())))
game.run(1.5)

-- Analytics buttons send their own names.
assert(game.press("test-event-play"))
assert(last(game.events()) == "test-event-play")

-- The native alert example of the bootstrap scene's keeper has its button here too.
assert(game.press("NativePopupButton"))
assert(last(game.alerts()) == "This is a test message from Stuntway.")
