#!/usr/bin/env bash
# Runs the node-uci client against velta. node-uci comes from the npm registry
# and is installed into the build folder on the first run.
# usage: node_uci.sh VELTA OUTDIR     (exit 77: node or npm missing)
set -u
velta=${1:?velta binary}
out=${2:?output folder}
here=$(cd "$(dirname "$0")" && pwd)

for program in node npm; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIP(missing): $program is not installed"
    exit 77
  fi
done

mkdir -p "$out"
cp "$here/node_uci/package.json" "$out/package.json"
if [ ! -f "$out/node_modules/node-uci/package.json" ]; then
  echo "installing node-uci into $out"
  if ! timeout 300 npm install --prefix "$out" --no-audit --no-fund --no-package-lock >"$out/npm-install.log" 2>&1; then
    tail -5 "$out/npm-install.log"
    echo "SKIP(missing): node-uci could not be installed from the npm registry"
    exit 77
  fi
fi

rm -rf "$out/work"
NODE_PATH="$out/node_modules" timeout 120 node "$here/node_uci/uci_client.js" "$velta" "$out/work"
