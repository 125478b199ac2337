-- Game 3, the treasure hunt: three picks of six chests; a chest with coins pays 100 to 1499
-- and asks for an interstitial.
V = {index = 3, kind = "hunt"}
dofile("variant_flow.lua.in")
