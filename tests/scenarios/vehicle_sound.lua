-- The car sounds like a car: its engine starts when it is chosen, revs up with speed, changes
-- gear on the way up and settles back when it stops.
game.run(3.1)
assert(game.press("PlayButton"))
assert(game.press("MegaRampsButton"))
assert(game.press("Level1"))
game.run(5.2)
assert(game.scene() == "PlayMenu", game.scene())
assert(game.press("SelectButton"))
game.frames(5)

local function count(kind, clip)
  local n = 0
  for _, e in ipairs(game.sounds()) do
    if e.kind == kind and e.clip == clip then n = n + 1 end
  end
  return n
end
assert(count("play", "engine_idle") >= 1 and count("play", "engine_high") >= 1)
assert(count("oneshot", "engine_start") >= 1)

local restPitch = game.get("VehicleSound", "high.pitch")
local gears = count("oneshot", "gear_change")
game.input{throttle = 1}
game.run(6)
local speed = game.get("VehicleController", "speed")
assert(speed > 50, "speed " .. speed)
game.log("at " .. speed .. " km/h, pitch " .. game.get("VehicleSound", "high.pitch"))
assert(count("oneshot", "gear_change") > gears, "no gear change on the way to " .. speed)
assert(game.get("VehicleSound", "high.pitch") > restPitch + 0.2)
assert(game.get("VehicleSound", "high.volume") > game.get("VehicleSound", "idle.volume"))

-- Brake to a stop (held longer, the brake would reverse), then let the engine settle.
game.input{throttle = 0, brake = 1}
for _ = 1, 600 do
  if game.get("VehicleController", "speed") < 1 then break end
  game.frames(1)
end
game.input{throttle = 0, brake = 0}
game.run(1)
local stopped = game.get("VehicleController", "speed")
assert(math.abs(stopped) < 3, "still at " .. stopped)
assert(math.abs(game.get("VehicleSound", "high.pitch") - restPitch) < 0.1,
       "pitch " .. game.get("VehicleSound", "high.pitch") .. " at rest was " .. restPitch)
