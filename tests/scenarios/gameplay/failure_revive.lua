-- Failing a level: the revive offer with a watched video puts the car back on the last saved
-- point; a skipped video lets the offer run out into the failure panel, whose restart reloads the
-- level; spikes end the level without an offer.  Started directly: impossible tracks, level 1.
game.run(0.3)
assert(game.scene() == "PlayMenu", game.scene())
assert(game.key("mode") == 1 and game.key("level_number") == 1 and game.key("MNum") == 0)
assert(game.get("GCPlayUI", "levels2[1].active") and game.get("GCPlayUI", "imposibleGO.active"))
assert(not game.get("GCPlayUI", "levels2[0].active"))
assert(game.press("SelectButton"))

-- A saved point further along: the respawn marker moves to the checkpoint's pose.
local cp = game.get("cpgetter", "position")
game.trigger("cpgetter", "Player")
local saved = game.get("GCPlayUI", "dummy.position")
assert(math.abs(saved.x - cp.x) + math.abs(saved.y - cp.y) + math.abs(saved.z - cp.z) < 0.01)
assert(game.get("cpgetter", "inst.pointsavedtext.active"), "the point-saved notice shows")
game.run(0.6)
assert(not game.get("cpgetter", "inst.pointsavedtext.active"), "and goes after 0.5 s")

-- Drive a little way, away from the saved point.
game.input{throttle = 1}
game.run(2)
game.input{throttle = 0, brake = 1}
game.run(1)
game.input{brake = 0}

-- Falling into the failure volume: controls away, muted, the offer after 0.5 s.
game.trigger("GCFailScript", "Player")
assert(not game.get("GCPlayUI", "RcPanel.active"))
assert(game.master_volume() == 0)
game.run(0.6)
assert(game.get("GCFailScript", "revivePanel.active"))
game.ads{rewarded = "complete"}
assert(game.press("ReviveButton"))
game.run(0.1)
assert(not game.get("GCFailScript", "revivePanel.active"))
assert(game.get("GCPlayUI", "RcPanel.active") and game.master_volume() == 1)
local car = game.get("GCPlayUI", "CarModle[0].position")
assert(math.abs(car.x - saved.x) < 1.5 and math.abs(car.z - saved.z) < 1.5,
       "revived at the saved point")
assert(game.get("player_Car", "carhealth.value") == 30 and game.get("player_Car", "OTP"))

-- Three obstacle hits: the offer again; this time the video is skipped and the offer runs out.
for _ = 1, 3 do game.contact("player_Car", "hurderl") ; game.frames(1) end
assert(game.get("player_Car", "carhealth.value") == 0 and not game.get("player_Car", "OTP"))
game.run(0.6)
assert(game.get("GCFailScript", "revivePanel.active"))
game.ads{rewarded = "skip"}
assert(game.press("ReviveButton"))
game.run(6.5)
assert(game.get("GCFailScript", "FailPanel.active"), "the offer ran out")
assert(not game.get("GCFailScript", "revivePanel.active"))

-- Restart reloads the same level, with the showroom first.
assert(game.press("FailRestart"))
game.frames(2)
assert(game.scene() == "PlayMenu")
assert(game.get("GCPlayUI", "CarSelectionPanel.active") and game.get("GCPlayUI", "levels2[1].active"))
assert(game.key("level_number") == 1)

-- Spikes: no offer, the failure panel after 5 s of game time and the game all but frozen.
assert(game.press("SelectButton"))
game.run(0.5)
-- Away from the start of the road first: the blast throws the car back a long way.
game.input{throttle = 1}
game.run(2)
game.input{throttle = 0, brake = 1}
game.run(1)
game.input{brake = 0}
game.trigger("Pplayer", "Sspikes")
assert(game.get("GCPlayUI", "RcPanel.active") == false and game.master_volume() == 0)
game.run(4.9)
assert(not game.get("Pplayer", "FailPanel.active"))
game.run(0.2)
assert(game.get("Pplayer", "FailPanel.active"))
assert(math.abs(game.time_scale() - 0.001) < 1e-6)
assert(not game.get("GCFailScript", "revivePanel.active"))
assert(game.press("FailHome"))
game.frames(2)
assert(game.scene() == "User")
assert(game.time_scale() == 1)
