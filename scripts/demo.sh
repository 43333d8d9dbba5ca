#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo company and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec scripts/demo-company.sh "$@"
