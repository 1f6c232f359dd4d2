# Sourced by the scripts that build: each keeps a folder of its own kind
# (sanitized, bench, demo, ci-gcc), and a folder another configuration made
# (a plain `cmake -B build`, another compiler, another script) is configured
# afresh instead of failing on what its cache holds.
#
#   fresh=$(build_folder_fresh DIR KIND)   "--fresh" or nothing, for cmake
#   build_folder_mark DIR KIND             after cmake configured DIR
build_folder_fresh() {
  local dir=$1 kind=$2
  if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$dir/.winsim-kind" 2>/dev/null)" != "$kind" ]; then
    echo "--fresh"
  fi
}

build_folder_mark() {
  echo "$2" > "$1/.winsim-kind"
}
