-- Game 4, match two: 50 coins a turn, two pointers settled together 1 s after the first
-- touches; the interstitial on the second settled turn only.
V = {index = 4, kind = "match", cost = 50, delay = 2.4, asks = function(n) return n == 2 end}
dofile("variant_flow.lua.in")
