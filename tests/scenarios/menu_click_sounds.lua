-- Menu buttons click when they fire, and only then.
local function clicks()
  local n = 0
  for _, s in ipairs(game.sounds()) do
    if s.kind == "oneshot" and s.clip == "button_click" then n = n + 1 end
  end
  return n
end

game.run(3.1)
assert(game.scene() == "User", game.scene())
game.frames(1)
assert(clicks() == 0, "no click before a press")

assert(game.press("PlayButton"))
assert(clicks() == 1)
local last = game.sounds()[#game.sounds()]
assert(last.object == "", "UI sounds belong to no object")
assert(game.press("MegaRampsButton"))
assert(clicks() == 2)
assert(not game.press("Level2"), "level 2 is locked on a first run")
assert(clicks() == 2, "a button that does not fire is silent")
assert(not game.audio_paused())
