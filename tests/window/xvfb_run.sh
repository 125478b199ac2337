#!/bin/sh
# xvfb-run -a makes every concurrent test run on this machine race for the same first free
# display; starting from a random free one keeps them apart. Usage: xvfb_run.sh SCREEN COMMAND...
screen="$1"
shift
while :; do
  n=$((200 + $(od -An -N2 -tu2 /dev/urandom) % 3000))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
exec xvfb-run -n "$n" -s "-screen 0 $screen" "$@"
