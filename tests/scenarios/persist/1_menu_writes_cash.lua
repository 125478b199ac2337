-- First run on a shared data directory: the first-run values land in the store.
game.run(3.2)
assert(game.scene() == "User")
assert(game.key("cashin") == 500)
game.set_key("cashin", 1900)
