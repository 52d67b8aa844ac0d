#!/usr/bin/env bash
# The formula workloads beside the hyperformula package: bench/peers/run.sh runs them.
# Usage: bench/peers/formulas.sh [ROUNDS]
PEERS_WORKLOADS=formulas exec "$(dirname "$0")/run.sh" "$@"
