#!/usr/bin/env bash
# The system's main job, as far as it stands: the server client Tellwire
# talking to a local seal server. Installs what is missing, builds (Release,
# no tests), starts the local seal server on 127.0.0.1 over https with its own
# test CA, runs the demo client through Tellwire.dll (log in, list and save the
# cloud seals, sign a document digest, check signature and time stamp, read
# the server time) and stops the server again.
#
#   scripts/demo.sh          over https (the client trusts only the server's test CA)
#   scripts/demo.sh --http   over plain http
set -euo pipefail
cd "$(dirname "$0")/.."

scheme=https
if [ "${1:-}" = "--http" ]; then scheme=http; fi

bash scripts/install-deps.sh
build=build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWINSIM_BUILD_TESTS=OFF -DWINSIM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target sealserver sealdemo

out="$PWD/$build/demo-output"
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$out"
mkdir -p "$out"

server_args=(--port 0 --port-file "$work/port" --time-limit 300)
if [ "$scheme" = https ]; then server_args+=(--https --ca-out "$work/server-ca.pem"); fi
"$build/bin/sealserver" "${server_args[@]}" >"$work/server.log" 2>&1 </dev/null &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; echo "The seal server did not start." >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "The seal server did not report its port." >&2; exit 1; }
port=$(cat "$work/port")

echo
echo "A local seal server runs at $scheme://127.0.0.1:$port (test data: tools/sealserver/data)."
if [ "$scheme" = https ]; then
  echo "The client trusts only the server's freshly made test CA; peer and host checks stay on."
  export MOVRA_HTTP_CA_BUNDLE="$work/server-ca.pem"
fi
echo

status=0
SEALDEMO_PASSWORD=demo-2026 "$build/bin/sealdemo" --server "$scheme://127.0.0.1:$port" --account demo --out "$out" || status=$?

kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""
echo
echo "The seal server has stopped."
echo "Seal pictures, the seal certificate and Tellwire's log (secrets masked) are in $out"
exit "$status"
