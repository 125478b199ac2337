-- A new player boots, picks the impossible tracks and their first level: the menu asks for an
-- interstitial and the analytics event log gets "LevelPlay-mode1".
game.run(4)
assert(game.scene() == "User", "the main menu is up after boot, got " .. game.scene())

local function count(list, item)
  local n = 0
  for _, v in ipairs(list) do if v == item then n = n + 1 end end
  return n
end

-- The banner was asked for when the menu started.
local state = game.ads()
assert(state.unit_interstitial_loaded, "the first interstitial loaded at start-up")
assert(state.placement_banner_visible or state.unit_banner_visible, "a banner is on screen")

assert(game.press("PlayButton"))
assert(game.press("ImpossibleTracksButton"))
local shownBefore = count(game.ad_calls(), "unit.interstitial.show")
assert(game.press("Level1"), "level 1 of the impossible tracks is playable")
game.frames(2)

assert(count(game.ad_calls(), "unit.interstitial.show") == shownBefore + 1,
       "choosing a level shows the unit interstitial")
assert(game.key("mode") == 1 and game.key("level_number") == 0)

local events = game.events()
assert(events[1] == "GameLaunch-com.stuntway.game", "the launch event comes first, got " .. tostring(events[1]))
assert(count(events, "LevelPlay-mode1") == 1, "the level event was sent once")
-- The ad covered the game like another screen: pause before resume, after the level event.
local at = {}
for i, e in ipairs(events) do at[e] = at[e] or i end
assert(at["OnApplicationPause"] and at["OnApplicationResume"], "the cover paused and resumed the app")
assert(at["LevelPlay-mode1"] < at["OnApplicationPause"] and at["OnApplicationPause"] < at["OnApplicationResume"])

-- The interstitial is loaded again 1 s of game time later.
local loadsBefore = count(game.ad_calls(), "unit.interstitial.load")
game.run(1.1)
assert(count(game.ad_calls(), "unit.interstitial.load") == loadsBefore + 1, "reloaded after 1 s")
