-- Game 5, the diamond wheel: diamonds by one or ten, gems and coins; an interstitial on
-- every odd settlement.
V = {index = 5, kind = "wheel", cost = 300, delay = 2.4, rules = {"diamonds"},
     asks = function(n) return n % 2 == 1 end}
dofile("variant_flow.lua.in")
