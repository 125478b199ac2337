-- A fixed drive on the first level: the same inputs every run. Prints the car's pose and speed
-- at full precision every second of driving, for a second run to compare against.
game.run(1)
assert(game.scene() == "PlayMenu", game.scene())
assert(game.press("SelectButton"))
game.frames(2)
local function pose(label)
  local p = game.get("GCPlayUI", "CarModle[0].position")
  local e = game.get("GCPlayUI", "CarModle[0].euler")
  print(string.format("pose %s %.9g %.9g %.9g %.9g %.9g %.9g %.9g", label, p.x, p.y, p.z, e.x, e.y,
                      e.z, game.get("VehicleController", "speed")))
end
-- Full throttle, then a weave, a hard brake and a handbrake turn: 12 s at 60 frames a second.
for frame = 1, 720 do
  local t = frame / 60
  local steer = 0
  if t > 3 and t < 8 then steer = math.sin((t - 3) * 2.5) * 0.6 end
  game.input{throttle = (t < 7 or t > 9) and 1 or 0, brake = (t >= 7 and t <= 9) and 1 or 0,
             steer = steer, handbrake = t > 10 and t < 10.5}
  game.frames(1)
  if frame % 60 == 0 then pose(tostring(frame // 60)) end
end
game.input{throttle = 0, brake = 0, steer = 0}
