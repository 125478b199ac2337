-- A time scale near a float's limit is held to 100, so the physics still steps a bounded number
-- of times per frame and the drive below ends.
assert(game.time_scale(1e38) == 100, "time scale held to 100")
game.run(1)
assert(game.time_scale(1) == 1)
assert(not pcall(game.time_scale, 0 / 0), "NaN refused")
