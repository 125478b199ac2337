-- Game 7, the star wheel: a star pays every currency, a blank nothing; an interstitial on
-- every odd settlement.
V = {index = 7, kind = "wheel", cost = 300, delay = 2.4, rules = {"star"},
     asks = function(n) return n % 2 == 1 end}
dofile("variant_flow.lua.in")
