-- Game 2, the coin wheel: coins or nothing, an interstitial on every third settlement.
V = {index = 2, kind = "wheel", cost = 300, delay = 2.4, rules = {"random"},
     asks = function(n) return n % 3 == 0 end}
dofile("variant_flow.lua.in")
