-- The touch-control demo: the pads are drawn on screen, and holding the pointer on GAS, then on
-- BRAKE, rides the bike off and slows it again, as a finger would.

local function bike(path) return game.get("BikeController", path) end

game.run(0.2)
game.load_scene(9)
game.run(1.5)
assert(game.scene() == "BikeMobile")

-- The pads are boxes named by their labels, in overlay pixels (origin top left).
local pads = {}
for _, it in ipairs(game.overlay()) do if it.kind == "box" then pads[it.text] = it end end
for _, name in ipairs({"GAS", "BRAKE", "POWER", "REAR BRAKE", "RESTART", "ESP", "REVERSE"}) do
  assert(pads[name], "the " .. name .. " pad is drawn")
end
local W, H = game.screen()
-- The pointer's origin is the bottom left.
local function centre(pad) return pad.x + pad.w / 2, H - (pad.y + pad.h / 2) end

local x, y = centre(pads["GAS"])
game.pointer_down(x, y)
game.run(3)
local fast = bike("bikeSpeed")
assert(fast > 15, "the gas pad rides it off: " .. fast .. " km/h")
game.pointer_up(x, y)

x, y = centre(pads["BRAKE"])
game.pointer_down(x, y)
game.frames(10)
assert(bike("coll_frontWheel.brakeTorque") == bike("frontBrakePower"),
       "the brake pad brakes in full")
game.run(1)
game.pointer_up(x, y)
assert(bike("bikeSpeed") < fast, "and slows it")

-- ESP toggles on a tap and shows green in the readout.
x, y = centre(pads["ESP"])
game.click(x, y)
game.frames(3)
assert(bike("ESP") == true, "the ESP pad switches it on")
local esp
for _, it in ipairs(game.overlay()) do
  if it.text == "ESP" and it.kind == "label" then esp = it end
end
assert(esp and esp.color.g > 0.5 and esp.color.r < 0.5, "ESP shows green")

for _, l in ipairs(game.log()) do
  assert(l.level ~= "error", "no error on the way: " .. l.text)
end
