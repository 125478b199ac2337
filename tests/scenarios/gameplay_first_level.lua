-- A new player's first level, played as a player would: boot, menu, mega ramps level 0, the
-- showroom's model 0, then driving with throttle, brake and steering only until the finish.
game.run(3.1)
assert(game.scene() == "User", game.scene())
local cash0 = game.key("cashin")
assert(cash0 == 500)
assert(game.press("PlayButton"))
assert(game.press("MegaRampsButton"))
assert(game.press("Level1"))
game.run(5.2)
assert(game.scene() == "PlayMenu", game.scene())
game.frames(2)

-- The showroom comes first, with model 0 owned.
assert(game.get("GCPlayUI", "CarSelectionPanel.active"))
assert(game.get("GCPlayUI", "carscam.active") and not game.get("GCPlayUI", "rccam.active"))
assert(not game.get("GCPlayUI", "RcPanel.active"))
assert(game.get("GCPlayUI", "levels[0].active") and game.get("GCPlayUI", "MegarmpGO.active"))
assert(game.get("GCPlayUI", "CarModle[0].active"))
assert(game.get("GCPlayUI", "Selectbtn.active") and not game.get("GCPlayUI", "LockImage.active"))
local endp = game.get("GCPlayUI", "Endpoint.position")
assert(endp.x == 745 and endp.y == -10 and endp.z == 50.5)
assert(game.press("SelectButton"))
assert(game.key("MNum") == 0)
assert(game.get("GCPlayUI", "RcPanel.active") and game.get("GCPlayUI", "rccam.active"))

-- Driving: steer along a curve through the last saved point and the next checkpoint (both poses
-- are on the road, facing along it), then towards the finish point.
local function forward(yaw)
  local r = math.rad(yaw)
  return math.sin(r), math.cos(r)
end

-- Nearest point of the cubic from pose a to pose b, and a point `ahead` metres further on.
local function aim(ax, az, ayaw, bx, bz, byaw, px, pz, ahead)
  local len = math.sqrt((bx - ax) ^ 2 + (bz - az) ^ 2)
  local afx, afz = forward(ayaw)
  local bfx, bfz = forward(byaw)
  local function at(t)
    local t2, t3 = t * t, t * t * t
    local h00, h10, h01, h11 = 2 * t3 - 3 * t2 + 1, t3 - 2 * t2 + t, -2 * t3 + 3 * t2, t3 - t2
    return h00 * ax + h10 * len * afx + h01 * bx + h11 * len * bfx,
           h00 * az + h10 * len * afz + h01 * bz + h11 * len * bfz
  end
  local best, bestD = 0, math.huge
  for i = 0, 200 do
    local x, z = at(i / 200)
    local d = (x - px) ^ 2 + (z - pz) ^ 2
    if d < bestD then best, bestD = i / 200, d end
  end
  local t = best + ahead / math.max(len, 1)
  if t > 1 then
    -- Past the target pose: keep to its line.
    local over = (t - 1) * len
    return bx + bfx * over, bz + bfz * over
  end
  return at(t)
end

local finishYaw = game.get("GCPlayUI", "Endpoint.euler").y - 90   -- the road runs along local -x
local finished, checkpoints, lastCp = false, 0, nil
local peak, stuck, backing = 0, 0, 0
-- A look every 3 frames (20 per second) is quick enough for the road's curves.
for step = 1, 20 * 200 do
  local car = game.get("GCPlayUI", "CarModle[0].position")
  local yaw = game.get("GCPlayUI", "CarModle[0].euler").y
  local spawn = game.get("GCPlayUI", "dummy.position")
  local spawnYaw = game.get("GCPlayUI", "dummy.euler").y
  local cp = game.get("cpgetter", "inst.position")
  local cpYaw = game.get("cpgetter", "inst.euler").y
  local key = cp.x .. "," .. cp.z
  if key ~= lastCp then lastCp = key; checkpoints = checkpoints + 1 end
  local tx, tz
  if math.abs(cp.x - spawn.x) + math.abs(cp.z - spawn.z) < 0.5 then
    -- The last checkpoint is behind: the finish point is next.
    tx, tz = aim(spawn.x, spawn.z, spawnYaw, endp.x, endp.z, finishYaw, car.x, car.z, 14)
  else
    tx, tz = aim(spawn.x, spawn.z, spawnYaw, cp.x, cp.z, cpYaw, car.x, car.z, 14)
  end
  local fx, fz = forward(yaw)
  local dx, dz = tx - car.x, tz - car.z
  local cross = fz * dx - fx * dz            -- + : target to the right
  local dot = fx * dx + fz * dz
  local steer = math.max(-1, math.min(1, 2.5 * math.atan(cross, dot)))
  local speed = game.get("VehicleController", "speed")
  if speed > peak then peak = speed end
  local target = 70
  if speed < 3 then stuck = stuck + 1 else stuck = 0 end
  if stuck > 30 then backing = 25; stuck = 0 end
  if backing > 0 then
    -- Nose against a rail: back out with the wheels turned the other way, as a player would.
    backing = backing - 1
    game.input{throttle = 0, brake = 1, steer = -steer}
  else
    game.input{throttle = speed < target and 1 or 0, brake = speed > target + 12 and 1 or 0,
               steer = steer}
  end
  game.frames(3)
  if game.get("GCParkingbarScrip", "tslider") or game.get("GCParkingbarScrip", "sslider")
      or not game.get("GCPlayUI", "RcPanel.active") then
    finished = true
    break
  end
  assert(not game.get("GCFailScript", "revivePanel.active"), "the car left the track at " ..
         math.floor(car.x) .. ", " .. math.floor(car.y) .. ", " .. math.floor(car.z))
end
assert(finished, "the finish was not reached")
print(string.format("finish reached after %d checkpoint targets, top speed %.0f km/h", checkpoints, peak))
game.input{throttle = 0, brake = 0, steer = 0}
local boosted = false
for _, line in ipairs(game.log()) do
  if line.text == "Nos" then boosted = true end
end
assert(boosted, "the nitro pad on the way pushed the car")

-- The finish pays 300 at once; the three count-ups follow and the panel shows.
assert(game.key("cashin") == cash0 + 300, game.key("cashin"))
assert(not game.get("GCPlayUI", "RcPanel.active"))
game.run(8)
assert(game.get("GCParkingbarScrip", "CompletePanel.active"))
assert(not game.get("GCParkingbarScrip", "PointsPanel.active"))
local t = game.get("GCParkingbarScrip", "TimeSlider.value")
local s = game.get("GCParkingbarScrip", "StuntsSlider.value")
local b = game.get("GCParkingbarScrip", "BonusSlider.value")
local figures = math.floor(t) + math.floor(s) + math.floor(b)
assert(game.key("cashin") == cash0 + 300 + figures, game.key("cashin") .. " vs " .. (cash0 + 300 + figures))
assert(game.get("GCParkingbarScrip", "cashEarned.text") == " " .. (300 + figures))
assert(game.key("dumping") == math.floor(b))
assert(game.key("level_number") == 1 and game.key("compare") == 1)
assert(game.master_volume() == 0)

-- Next returns to the mega ramps level panel with level 2 open.
assert(game.press("NextButton"))
game.frames(2)
assert(game.scene() == "User", game.scene())
assert(game.get("GCHCI", "Ramptrack.active"), "the mega ramps level panel opens at once")
assert(not game.get("GCHCI", "MainPanel.active"))
assert(game.get("GCHCI", "Rampslevelsimg[1].active") == false)
assert(game.get("GCHCI", "LevelNum[1].interactable") == true)
