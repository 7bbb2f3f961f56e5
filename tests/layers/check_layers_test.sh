#!/usr/bin/env bash
# scripts/check-layers with the project's rules on small trees built here:
#   check_layers_test.sh <check-layers> <rules> clean    a tree that keeps to the layers passes
#   check_layers_test.sh <check-layers> <rules> faults   a tree with an upward include, one against the order
#                                                        of a layer's folders, a folder no layer names and a
#                                                        tool including beyond its line fails, naming each
#   check_layers_test.sh <check-layers> <rules> orders   rules whose order names folders of two layers, more
#                                                        than one folder a side, a folder twice, or that put a
#                                                        folder above itself, cannot be read
#   check_layers_test.sh <check-layers> <rules> chain    orders of one layer on two lines hold together: the
#                                                        lowest may include neither folder above it
#   check_layers_test.sh <check-layers> <rules> effects  the map and the actors make effects, the eye candy
#                                                        includes neither of them
#   check_layers_test.sh <check-layers> <rules> tree <root>   the tree at <root> passes
set -u
check=$1 rules=$2 case=$3

fail() { echo "FAIL: $*"; exit 1; }

# expect_exactly_these_faults <line>...: the checker's output is these lines, no more.
expect_exactly_these_faults() {
    local line
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$output" || fail "missing fault: $line"
    done
    [ "$(grep -c . <<<"$output")" -eq "$#" ] || fail "expected exactly $# faults"
}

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
    file src/world/map.h '#pragma once'
    file src/sky/sun.h '// drawn over the map' '#pragma once' '#include "world/map.h"'
    file src/actors/walk.cpp '// the actors stand on the map' '#include "world/map.h"'
    file src/items/item.h '#pragma once'
    file src/character/sheet.h '#pragma once' '#include "items/item.h"'
    file src/books/page.cpp '#include "character/sheet.h"' '#include "items/item.h"'
    file src/commands/menu.cpp '// beside the books in their layer, unordered' '#include "books/page.h"'
    file src/books/page.h '#include "commands/menu.h"'
    file src/commands/menu.h '#pragma once'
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
    file src/actors/actor.h '#pragma once' '#include "world/map.h"'
    file src/world/map.h '#pragma once'
    file src/world/bag.cpp '#include "world/map.h"' '#include "actors/actor.h"'
    file src/books/page.h '#pragma once'
    file src/character/sheet.h '#pragma once'
    file src/items/item.cpp '// two steps up the order of its layer' '#include "books/page.h"'
    file src/character/sheet.cpp '#include "books/page.h"' '#include "items/item.h"'
    file src/items/item.h '#pragma once' '#include "character/sheet.h"'
    file tools/sample_data/writer.cpp '#include "writer.h"' '#include "render/frame.h"'
    file tools/sample_data/writer.h '#pragma once'
    run "$tree"
    [ "$status" -eq 1 ] || fail "expected status 1, got $status"
    expected=(
        'src/core/clock.h:4: "render/frame.h" goes up from core (layer 2) to render (layer 4)'
        'src/gadgets: "gadgets" is in no layer of the rules'
        'src/world/bag.cpp:2: "actors/actor.h" goes up from world to actors, above it in layer 9'
        'src/items/item.cpp:2: "books/page.h" goes up from items to books, above it in layer 10'
        'src/character/sheet.cpp:1: "books/page.h" goes up from character to books, above it in layer 10'
        'src/items/item.h:2: "character/sheet.h" goes up from items to character, above it in layer 10'
        'tools/sample_data/writer.cpp:2: "render/frame.h" is of render; tools/sample_data may include core, platform, tools/dds, tools/local_server, tools/ogg, world/vertex_cache.h'
    )
    expect_exactly_these_faults "${expected[@]}"
    ;;
orders)
    file src/core/ticks.h '#pragma once'
    for order in 'core < render' 'world < actors sky' 'world < ghosts' 'actors < sky < actors' \
                 'sky < actors < core'; do
        printf '%s\n' platform core render 'world actors sky' "$order" > "$tree/rules.txt"
        output=$("$check" --root "$tree" --rules "$tree/rules.txt" 2>&1)
        status=$?
        [ "$status" -eq 2 ] || fail "\"$order\": expected status 2, got $status"
        grep -qF -- 'rules.txt:5:' <<<"$output" || fail "\"$order\": the fault names no line: $output"
    done
    # Two orders that together put a folder above itself.
    printf '%s\n' platform core 'world actors sky' 'world < actors < sky' 'sky < world' > "$tree/rules.txt"
    output=$("$check" --root "$tree" --rules "$tree/rules.txt" 2>&1)
    status=$?
    [ "$status" -eq 2 ] || fail "a circle of orders: expected status 2, got $status"
    grep -qF -- 'rules.txt:5: the orders put' <<<"$output" || fail "a circle of orders is not named: $output"
    ;;
chain)
    printf '%s\n' platform core 'world actors sky' 'world < actors' 'actors < sky' > "$tree/rules.txt"
    file src/core/ticks.h '#pragma once'
    file src/world/map.h '#pragma once' '#include "sky/sun.h"'
    file src/actors/walk.h '#pragma once' '#include "world/map.h"'
    file src/sky/sun.h '#pragma once' '#include "actors/walk.h"' '#include "world/map.h"'
    output=$("$check" --root "$tree" --rules "$tree/rules.txt")
    status=$?
    [ "$status" -eq 1 ] || fail "expected status 1, got $status: $output"
    expected='src/world/map.h:2: "sky/sun.h" goes up from world to sky, above it in layer 3'
    [ "$output" = "$expected" ] || fail "expected only: $expected; got: $output"
    ;;
effects)
    file src/eye_candy/wrapper.h '#pragma once'
    file src/eye_candy/wrapper.cpp '#include "eye_candy/wrapper.h"' '#include "world/map.h"' '#include "actors/actor.h"'
    file src/world/map.h '#pragma once'
    file src/world/map.cpp '#include "world/map.h"' '#include "eye_candy/wrapper.h"'
    file src/actors/actor.h '#pragma once' '#include "world/map.h"'
    file src/actors/actor.cpp '#include "actors/actor.h"' '#include "eye_candy/wrapper.h"'
    file src/sky/sun.cpp '#include "eye_candy/wrapper.h"' '#include "actors/actor.h"'
    run "$tree"
    [ "$status" -eq 1 ] || fail "expected status 1, got $status"
    expected=(
        'src/eye_candy/wrapper.cpp:2: "world/map.h" goes up from eye_candy to world, above it in layer 9'
        'src/eye_candy/wrapper.cpp:3: "actors/actor.h" goes up from eye_candy to actors, above it in layer 9'
    )
    expect_exactly_these_faults "${expected[@]}"
    ;;
tree)
    run "$4"
    [ "$status" -eq 0 ] || fail "the tree at $4 breaks its layers"
    ;;
*)
    fail "unknown case $case"
    ;;
esac
