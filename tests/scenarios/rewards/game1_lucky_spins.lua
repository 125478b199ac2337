-- Game 1, lucky spins: the free-turn controller without `starwheel` (sectors back after
-- 4.5 s), the diamond rules; no interstitial of its own.
V = {index = 1, kind = "controller", cost = 300, delay = 4.5, rules = {"diamonds"},
     asks = function() return false end}
dofile("variant_flow.lua.in")
