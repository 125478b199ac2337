-- A ride on the sport bike in its demo scene: the demo car set off, throttle up through the
-- gears, a wheelie on full power, a full restart, the stoppie shift on the front brake, a rear
-- slide, a crash and a restart, with the readout read back from the overlay; then Escape to the
-- bike menu, a press on a bike on show, and the way home.

local function bike(path) return game.get("BikeController", path) end
local function marker() return game.get("BikeController", "CoM.localPosition") end
-- Pitch and roll as signed degrees: nose up and lean left negative.
local function signed(a) if a > 180 then return a - 360 end return a end
local function pitch() return signed(bike("euler").x) end
local function roll() return signed(bike("euler").z) end

local function readout()
  local r = {}
  for _, it in ipairs(game.overlay()) do
    if it.kind == "label" and r.speed == nil then r.speed = it
    elseif it.kind == "label" and r.gear == nil then r.gear = it
    elseif it.text == "ESP" then r.esp = it
    elseif it.text == "REAR" then r.rear = it end
  end
  assert(r.speed and r.gear and r.esp and r.rear, "the readout is drawn")
  -- It says what the controller holds.
  assert(r.speed.text == string.format("%d", math.floor(bike("bikeSpeed") + 0.5)),
         "speed " .. r.speed.text .. " for " .. bike("bikeSpeed"))
  assert(r.gear.text == tostring(bike("CurrentGear") + 1), "gear " .. r.gear.text)
  return r
end

local function tap(...)
  local keys = {...}
  for _, k in ipairs(keys) do game.press_key(k) end
  game.frames(2)
  for _, k in ipairs(keys) do game.release_key(k) end
  game.frames(2)
end

local function count_sounds(clip)
  local n = 0
  for _, s in ipairs(game.sounds()) do if s.clip == clip then n = n + 1 end end
  return n
end

local function full_restart()
  game.press_key("right shift")
  game.press_key("r")
  -- Held, every step puts it there again: the shown pose settles on it too.
  game.run(0.1)
  local p = bike("position")
  assert(math.abs(p.x) < 0.01 and math.abs(p.y - 1.1) < 0.01 and math.abs(p.z + 11) < 0.01,
         string.format("back at the start: %.2f %.2f %.2f", p.x, p.y, p.z))
  game.release_key("r")
  game.release_key("right shift")
  game.run(1.5)
  assert(not bike("crashed"))
end

game.run(0.2)
game.load_scene("BikeSport")
game.run(1.5)
assert(game.scene() == "BikeSport")
assert(not bike("crashed"), "standing at the start")
local W, H = game.screen()
local r = readout()
assert(r.speed.text == "0" and r.gear.text == "1", "standing in first")
assert(r.esp.color.g < 0.9 and r.rear.color.r < 0.9, "ESP and reverse off: both grey")
assert(math.abs(r.speed.x - W * 0.875) < 0.01 and math.abs(r.speed.y - H * 0.9) < 0.01)

-- Space sets the demo car beside the run off, for good; the bike stays where it is.
local carAt = game.get("carScript", "position").z
tap("space")
game.run(2)
assert(game.get("carScript", "go") and game.get("carScript", "position").z > carAt + 5,
       "the demo car drives off")
assert(bike("bikeSpeed") < 1, "the bike has no part in it")

-- Throttle: the gears come up one after another as the speed grows (on the long straight
-- before the kicker, which starts 170 m down the road).
game.press_key("w")
local gears, last, fastest = {}, -1, 0
while #gears < 3 and bike("position").z < 120 do
  game.frames(1)
  local g = bike("CurrentGear")
  if g ~= last then gears[#gears + 1] = g; last = g end
  fastest = math.max(fastest, bike("bikeSpeed"))
  assert(game.time() < 30, "the bike gets going")
end
readout()
assert(fastest > 25, "rode up to " .. fastest .. " km/h")
assert(#gears >= 3, "gears seen: " .. table.concat(gears, ","))
for i = 2, #gears do assert(gears[i] > gears[i - 1], "up only: " .. table.concat(gears, ",")) end
assert(count_sounds("bike_gear") >= #gears - 1, "a gear sound per change")

-- Full power lifts the front: a wheelie.
game.press_key("2")
local noseUp, frontUp = 0, false
local wheelieEnd = game.time() + 0.8
while game.time() < wheelieEnd do
  game.frames(1)
  noseUp = math.min(noseUp, pitch())
  frontUp = frontUp or bike("isFrontWheelInAir")
end
game.release_key("2")
game.release_key("w")
assert(noseUp < -5, "wheelie: nose up " .. -noseUp .. " degrees")
assert(frontUp, "wheelie: the front wheel leaves the ground")

full_restart()

-- Hard on the front brake at 40 km/h: the rider's weight climbs over the front wheel (the
-- centre-of-mass marker rises to its stop at -0.1), the rear lifts in a stoppie that comes
-- down again, the bike slows hard and the tyre squeals.
game.press_key("w")
while bike("bikeSpeed") < 40 do
  game.frames(1)
  assert(bike("position").z < 150, "up to speed before the kicker")
end
game.release_key("w")
local before = bike("bikeSpeed")
local skids = count_sounds("bike_skid")
local lowest = marker().y
game.press_key("s")
game.run(0.1)
assert(bike("coll_frontWheel.brakeTorque") == bike("frontBrakePower"), "full front brake")
local highest, noseDown, slowedAt = lowest, 0, nil
local brakeStart = game.time()
local untilTime = brakeStart + 1.2
while game.time() < untilTime do
  game.frames(1)
  highest = math.max(highest, marker().y)
  noseDown = math.max(noseDown, pitch())
  if not slowedAt and bike("bikeSpeed") < 25 then slowedAt = game.time() - brakeStart end
  assert(not bike("crashed"), "the stoppie does not throw the bike over")
end
game.release_key("s")
assert(noseDown > 4, string.format("stoppie: nose down %.1f degrees", noseDown))
assert(slowedAt and slowedAt < 0.8,
       "40 to 25 km/h within 0.8 s on the front brake: " .. tostring(slowedAt))
assert(math.abs(highest + 0.1) < 1e-4,
       string.format("stoppie shift: marker from %.3f up to %.3f", lowest, highest))
assert(bike("bikeSpeed") < before, "braking slows the bike")
assert(count_sounds("bike_skid") > skids, "the front brake at full power starts the skid")
-- The keys reach the hub in the frame's update, after its physics steps: give it a few steps.
game.run(0.07)
assert(bike("coll_frontWheel.suspensionSpring.spring") < bike("normalFrontSuspSpring"),
       "the fork spring drops after the brake and climbs back")

-- The rear brake at speed lets the rear tyre slide.
game.press_key("w")
game.run(1)
game.release_key("w")
game.press_key("x")
local slide = 1
local slideEnd = game.time() + 0.5
while game.time() < slideEnd do
  game.frames(1)
  slide = math.min(slide, bike("coll_rearWheel.sidewaysFriction.stiffness"))
end
game.release_key("x")
assert(slide < 0.9, "rear brake: side grip down to " .. slide)

-- Laid on its side, it crashes, and stays crashed.
game.set("BikeController", "euler", {x = 0, y = 0, z = 90})
game.frames(3)
assert(bike("crashed"), "on its side: crashed")
game.run(1)
assert(bike("crashed"), "stays crashed until restarted")

-- R puts it back on its wheels where it lies; held, it does so every step (and the shown pose,
-- a blend of the last two steps, settles on it).
local lying = bike("position")
game.press_key("r")
game.run(0.2)
assert(not bike("crashed"), "restarted")
assert(math.abs(roll()) < 5 and math.abs(pitch()) < 5,
       string.format("upright again: roll %.1f, pitch %.1f", roll(), pitch()))
assert(math.abs(bike("position").z - lying.z) < 1, "where it lay")
game.release_key("r")
game.frames(2)
full_restart()
readout()

-- Escape: the bike menu and its titles, a press on the sport bike on show, Escape twice home.
tap("escape")
assert(game.scene() == "BikeMenu", game.scene())
game.frames(1)
local titles = {}
for _, it in ipairs(game.overlay()) do titles[it.text] = it end
assert(titles["MOTOVRAK"] and titles["Welcome to"] and titles["Choose your bike"])
game.click(W * 0.2, H * 0.5)
game.frames(3)
assert(game.scene() == "BikeSport", "the sport bike on show loads its scene: " .. game.scene())
game.frames(2)
tap("escape")
assert(game.scene() == "BikeMenu")
game.frames(2)
tap("escape")
assert(game.scene() == "User", game.scene())
assert(game.press("BikesButton"), "the main menu's bike button")
game.frames(2)
assert(game.scene() == "BikeMenu")

for _, l in ipairs(game.log()) do
  assert(l.level ~= "error", "no error on the way: " .. l.text)
end
