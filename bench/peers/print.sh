#!/usr/bin/env bash
# The printing workload beside LibreOffice headless: bench/peers/run.sh runs it.
# Usage: bench/peers/print.sh [ROUNDS]
PEERS_WORKLOADS=print exec "$(dirname "$0")/run.sh" "$@"
