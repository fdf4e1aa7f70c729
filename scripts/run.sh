#!/usr/bin/env bash
# Set-up, build, and start zv in its program folder (build/prog); the data
# root defaults to the program folder's "Dane". Arguments go to zv.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON
cd "$root/build/prog"
exec ./zv "$@"
