#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo company and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x scripts/demo-company.sh ]; then
  exec scripts/demo-company.sh "$@"
fi
echo "The job module is not built yet; the platform and database layers were built and can be tested with scripts/test.sh."
