#!/usr/bin/env bash
# Installs what is missing, builds Tarvex and runs its demo. With a display it opens a
# window; without one it writes its pictures and documents and says where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
build="${TARVEX_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarvex_app
exec "$build/tarvex" demo "$@"
