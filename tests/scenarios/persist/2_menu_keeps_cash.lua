-- Second run on the same data directory: the cash is kept, the first-run values are not re-applied.
assert(game.key("cashin") == 1900, tostring(game.key("cashin")))
game.run(3.2)
assert(game.scene() == "User")
game.frames(1)
assert(game.get("GCHCI", "Cashin.text") == "1900")
