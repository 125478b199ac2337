-- A new player's first start: bootstrap, then the main menu with the first-run values.
assert(game.key("First") == nil, "fresh data directory")
game.run(0.1)
assert(game.scene() == "Bootstrap", game.scene())
game.run(2.85)
assert(game.scene() == "Bootstrap", "the menu waits for the bootstrap delay")
game.run(0.1)
assert(game.scene() == "User", game.scene())
game.frames(1)

assert(game.get("GCHCI", "Cashin.text") == "500")
assert(game.key("sound") == 1.0 and game.key("First") == 1 and game.key("cashin") == 500)
assert(game.master_volume() == 1.0 and game.time_scale() == 1.0)
for _, list in ipairs({ "LevelNum", "levelnum2", "levelnum3" }) do
  assert(game.get("GCHCI", list .. "[0].interactable") == true, list)
  for j = 1, 14 do
    assert(game.get("GCHCI", list .. "[" .. j .. "].interactable") == false, list .. j)
  end
end
assert(game.get("GCHCI", "Rampslevelsimg[0].active") == false)
assert(game.get("GCHCI", "Rampslevelsimg[1].active") == true)

-- Sound toggle twice restores everything.
assert(game.press("SoundOffButton"))
assert(game.key("sound") == 0.0 and game.master_volume() == 0.0)
assert(game.get("GCHCI", "soundonbtnb.active") and not game.get("GCHCI", "soundoffbtn.active"))
assert(game.press("SoundOnButton"))
assert(game.key("sound") == 1.0 and game.master_volume() == 1.0)

-- Quit dialog: no keeps playing, yes asks the app to quit.
assert(game.press("QuitButton"))
assert(game.get("GCHCI", "QuitPanel.active") and not game.get("GCHCI", "MainPanel.active"))
assert(game.press("QuitNo"))
assert(game.get("GCHCI", "MainPanel.active"))
assert(not game.quit_requested())

-- A locked level cannot be chosen; level 0 of the impossible tracks starts the 5 s bar.
assert(game.press("PlayButton"))
assert(game.press("ImpossibleTracksButton"))
assert(game.key("mode") == 1)
assert(game.press("Level2") == false, "level 1 is locked")
assert(game.press("Level1"))
assert(game.key("level_number") == 0)
assert(game.get("GCHCI", "LoadingPanel.active"))
game.run(4.9)
assert(game.scene() == "User")
game.run(0.2)
assert(game.scene() == "PlayMenu", game.scene())
