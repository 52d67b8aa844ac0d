#!/usr/bin/env bash
# Installs what is missing, builds Tarvex and runs its demo. With a display it opens a
# window; without one it writes its pictures and documents and says where they are.
#   tools/demo.sh [FOLDER]            the sample sheets (pictures into FOLDER, default out/demo)
#   tools/demo.sh designer [FOLDER]   tarvex-designer on a copy of the invoice grid file
#                                     (pictures into FOLDER, default out/designer)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
build="${TARVEX_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF -DTARVEX_APPS=ON >/dev/null
if [ "${1:-}" = designer ]; then
  cmake --build "$build" -j "$(nproc)" --target tarvex_designer_app
  dir="${2:-out/designer}"
  mkdir -p "$dir"
  # The designer saves into the file it opened: it works on a copy, the sample stays.
  cp "$root/samples/invoice.tvd" "$dir/invoice.tvd"
  if [ -n "${DISPLAY:-}" ] && [ -z "${TARVEX_DEMO_HEADLESS:-}" ]; then
    exec "$build/tarvex-designer" "$dir/invoice.tvd"
  fi
  exec "$build/tarvex-designer" --shots "$dir" "$dir/invoice.tvd"
fi
cmake --build "$build" -j "$(nproc)" --target tarvex_app
exec "$build/tarvex" demo "$@"
