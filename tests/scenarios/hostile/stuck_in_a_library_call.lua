-- A pattern match that would run for ages inside the Lua library, where no hook comes round.
local text = string.rep("a", 5000)
text:find(string.rep("a-", 12) .. "b")
