-- Counters unlock their levels; next returns to the saved mode's level panel, home to the main panel.
game.set_key("First", 1)
game.set_key("cashin", 750)
game.set_key("compare", 3)
game.set_key("compare3", 40)
game.set_key("mode", 2)
game.set("GCPlayUI", "isnextClick", true)
game.run(3.1)
assert(game.scene() == "User")
game.frames(1)
assert(game.get("GCHCI", "Cashin.text") == "750")
for j = 0, 14 do
  assert(game.get("GCHCI", "LevelNum[" .. j .. "].interactable") == (j <= 3), "mode 0 level " .. j)
  assert(game.get("GCHCI", "Rampslevelsimg[" .. j .. "].active") == (j > 3))
  assert(game.get("GCHCI", "levelnum3[" .. j .. "].interactable") == true)
end
assert(game.get("GCHCI", "deadlylvlpanel.active"), "next opens the deadly level panel")
assert(not game.get("GCHCI", "MainPanel.active"))
assert(game.get("GCPlayUI", "isnextClick") == true, "the menu does not clear the flag")
local lines = game.log()
local found = false
for _, l in ipairs(lines) do if l.text == "0unlock value" then found = true end end
assert(found, "the compare2 debug line")

-- Background cycling: a new pick each time 10 s pass.
local before = game.get("GCHCI", "framees")
game.run(10.05)
assert(game.get("GCHCI", "framees") < before + 0.5)

-- Level 4 of the deadly tracks.
assert(game.press("Level5"))
assert(game.key("level_number") == 4 and game.key("mode") == 2)
