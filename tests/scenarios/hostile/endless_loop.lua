-- Never ends, and swallows every error it can: the time limit still ends it.
while true do
  pcall(function() while true do end end)
end
