#!/usr/bin/env bash
# An engine that never answers: it reads every line it is sent and says
# nothing. The interop tests' own check plays it as an opponent (the test must
# blame the opponent, quickly, without failing) and in velta's place (the
# test must fail).
while IFS= read -r _; do :; done
