#!/usr/bin/env bash
# The system's main job on a fresh simulated machine. Installs what is
# missing, builds (Release, no tests) and runs tools/mainjob: the product is
# packed by VantrelPack and installed by "VantrelInstall --unattended", a local
# seal server starts, a soft USB key is plugged, the simulated Word and Excel
# stamp, verify, get changed, verify again and undo a seal, and
# "VantrelUnInstall --unattended" removes the product. Each step says in plain
# words what happened; the first step that goes wrong ends the job with a
# non-zero status.
#
#   scripts/demo.sh                    the whole job on the built-in samples
#   scripts/demo.sh FILE.docx|.xlsx    install and stamp a COPY of your file
#                                      (your file itself is never written);
#                                      a seal the add-in refuses on it by
#                                      design is told in its own words
#   scripts/demo.sh --verify FILE.docx|.xlsx
#                                      install, verify every seal of a COPY of
#                                      a stamped document, uninstall: exit 0
#                                      when every seal is valid, 4 when one is
#                                      invalid, 5 when the document holds no
#                                      seal, 1 when the job itself failed
#   scripts/demo.sh --tellwire         the seal-server client demo only (https)
#   scripts/demo.sh --tellwire --http  the same over plain http
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-demo
out="$PWD/$build/demo-output"

mode=job
file=""
scheme=https
case "${1:-}" in
  --tellwire) mode=tellwire; if [ "${2:-}" = "--http" ]; then scheme=http; fi ;;
  --http) mode=tellwire; scheme=http ;;  # the earlier demo's own flag still works
  "") ;;
  --verify) mode=verify; file="${2:-}" ;;
  -*) echo "usage: scripts/demo.sh [FILE.docx|FILE.xlsx | --verify FILE.docx|FILE.xlsx | --tellwire [--http]]" >&2
      exit 2 ;;
  *) mode=file; file="$1" ;;
esac
if [ "$mode" = file ] || [ "$mode" = verify ]; then
  [ -n "$file" ] && [ -f "$file" ] || { echo "scripts/demo.sh: no file ${file:-given}" >&2; exit 2; }
  file=$(realpath "$file")
  case "$file" in *.docx|*.xlsx) ;; *) echo "scripts/demo.sh: only .docx and .xlsx files" >&2; exit 2 ;; esac
fi

bash scripts/install-deps.sh
source scripts/build-folder.sh
# shellcheck disable=SC2046  # nothing, or --fresh
cmake $(build_folder_fresh "$build" demo) -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWINSIM_BUILD_TESTS=OFF -DWINSIM_BUILD_BENCHMARKS=OFF >/dev/null
build_folder_mark "$build" demo

if [ "$mode" != tellwire ]; then
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target mainjob
  echo
  args=(--out "$out" --work "$PWD/$build/demo-work")
  if [ "$mode" = file ]; then args+=(--file "$file"); fi
  if [ "$mode" = verify ]; then args+=(--verify "$file"); fi
  export QT_QPA_PLATFORM=offscreen
  exec "$build/bin/mainjob" "${args[@]}"
fi

# The seal-server client alone: Tellwire talking to a local seal server.
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target sealserver sealdemo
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
