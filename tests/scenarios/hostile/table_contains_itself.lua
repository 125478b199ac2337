-- A table that contains itself, handed to the game.
game.run(3.1)
local t = {}
t[1] = t
game.set("GCHCI", "LevelNum", t)
