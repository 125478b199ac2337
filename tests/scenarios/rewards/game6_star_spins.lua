-- Game 6, star spins: the free-turn controller with `starwheel` (sectors back after 3 s) and
-- the star rules; no interstitial of its own.
V = {index = 6, kind = "controller", cost = 300, delay = 3.0, rules = {"star"},
     asks = function() return false end}
dofile("variant_flow.lua.in")
