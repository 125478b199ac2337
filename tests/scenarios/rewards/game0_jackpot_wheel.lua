-- Game 0, the jackpot wheel: one pointer with the coin and the diamond rules both set, so a
-- coin sector pays two draws; no interstitial of its own.
V = {index = 0, kind = "wheel", cost = 300, delay = 2.4, rules = {"random", "diamonds"},
     asks = function() return false end}
dofile("variant_flow.lua.in")
