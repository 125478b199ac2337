-- A list index past any int.
game.run(3.1)
game.get("GCHCI", "LevelNum[99999999999].interactable")
