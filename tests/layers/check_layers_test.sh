#!/usr/bin/env bash
# scripts/check-layers with the project's rules on small trees built here:
#   check_layers_test.sh <check-layers> <rules> clean    a tree that keeps to the layers passes
#   check_layers_test.sh <check-layers> <rules> faults   a tree with an upward include, a folder no layer names
#                                                        and a tool including beyond its line fails, naming each
#   check_layers_test.sh <check-layers> <rules> tree <root>   the tree at <root> passes
set -u
check=$1 rules=$2 case=$3

fail() { echo "FAIL: $*"; exit 1; }

# file <path> <line>...: writes the lines into the file below the tree.
file() {
    local path="$tree/$1"
    shift
    mkdir -p "$(dirname "$path")"
    printf '%s\n' "$@" > "$path"
}

run() {
    output=$("$check" --root "$1" --rules "$rules")
    status=$?
    printf '%s\n' "$output"
}

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

case "$case" in
clean)
    file src/platform/platform.h '#pragma once'
    file src/core/ticks.h '#pragma once' '#include "platform/platform.h"'
    file src/core/ticks.cpp '#include "core/ticks.h"' '#include "ticks.h"'
    file src/render/frame.h '#pragma once' '#include "core/ticks.h"' '#include "sound/volume.h"'
    file src/sound/volume.h '// the same layer as the renderer' '#include "render/frame.h"'
    file src/app/top.cpp '#include "render/frame.h"' '#include "core/ticks.h"'
    file src/app/top.h '#pragma once'
    file src/main.cpp '#include "app/top.h"'
    file src/net/protocol.h '// the table of message numbers'
    file tools/dds/dds_writer.h '#include "core/ticks.h"'
    file tools/sample_data/sample.cpp '#include "dds_writer.h"' '#include "platform/platform.h"' \
        '#include "local_server/server.h"'
    file tools/local_server/server.cpp '#include "net/protocol.h"' '#include "server.h"'
    file tools/local_server/server.h '#pragma once'
    run "$tree"
    [ "$status" -eq 0 ] || fail "a tree that keeps to the layers failed with status $status"
    ;;
faults)
    file src/core/ticks.h '#pragma once'
    file src/core/clock.h '// the bottom reaching up into the renderer' '#pragma once' '' '#include "render/frame.h"'
    file src/render/frame.h '#pragma once' '#include "core/ticks.h"'
    file src/gadgets/gadget.cpp '#include "core/ticks.h"'
    file tools/sample_data/writer.cpp '#include "writer.h"' '#include "render/frame.h"'
    file tools/sample_data/writer.h '#pragma once'
    run "$tree"
    [ "$status" -eq 1 ] || fail "expected status 1, got $status"
    expected=(
        'src/core/clock.h:4: "render/frame.h" goes up from core (layer 2) to render (layer 4)'
        'src/gadgets: "gadgets" is in no layer of the rules'
        'tools/sample_data/writer.cpp:2: "render/frame.h" is of render; tools/sample_data may include core, platform, tools/dds, tools/local_server, tools/ogg, world/vertex_cache.h'
    )
    for line in "${expected[@]}"; do
        grep -qxF -- "$line" <<<"$output" || fail "missing fault: $line"
    done
    [ "$(grep -c . <<<"$output")" -eq "${#expected[@]}" ] || fail "expected exactly ${#expected[@]} faults"
    ;;
tree)
    run "$4"
    [ "$status" -eq 0 ] || fail "the tree at $4 breaks its layers"
    ;;
*)
    fail "unknown case $case"
    ;;
esac
