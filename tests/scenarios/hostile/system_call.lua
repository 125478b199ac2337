-- Runs a command: refused unless --script-allow-system is given.
assert(os.execute("exit 0"))
