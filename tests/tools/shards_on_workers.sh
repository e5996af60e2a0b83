#!/bin/sh
# Shards of one simulate run and of one arena run spread over local workers by
# GNU parallel, as the README's recipe spreads them over machines; their merge
# must print exactly what the run on one machine prints.
# Usage: shards_on_workers.sh XUEZHAN_CLI BOTS_FOLDER
set -eu
cli=$1
bots=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

run="--hands 2000 --seed 21 --ai 4,4,3,3 --missing-suit --no-timing"
"$cli" simulate $run > "$dir/one.json"
parallel --will-cite --jobs 4 --halt now,fail=1 \
  "'$cli' simulate $run --shard {}/4 > '$dir/shard-{}.json'" ::: 1 2 3 4
"$cli" merge --no-timing "$dir"/shard-*.json > "$dir/merged.json"
cmp "$dir/one.json" "$dir/merged.json"

arena="--seat 2=$bots/example_bot.py --hands 120 --seed 5 --bot-timeout 20000 --no-timing"
"$cli" arena $arena > "$dir/arena.json"
parallel --will-cite --jobs 4 --halt now,fail=1 \
  "'$cli' arena $arena --shard {}/4 > '$dir/arena-{}.json'" ::: 1 2 3 4
"$cli" merge --no-timing "$dir"/arena-*.json > "$dir/arena-merged.json"
cmp "$dir/arena.json" "$dir/arena-merged.json"
echo "shards merged equal one run"
