#!/bin/sh
# Fails on an include that points up the floors of src/: a folder may include its own floor and
# the floors below it, and the siblings assess, media and search may not include each other.
set -eu
cd "$(dirname "$0")/.."

floor() {
    case "$1" in
    util) echo 0 ;;
    core | widgets | assets) echo 1 ;;
    artwork) echo 2 ;;
    image) echo 3 ;;
    review) echo 4 ;;
    assess | media | search) echo 5 ;;
    nav) echo 6 ;;
    app) echo 7 ;;
    *) echo "" ;;
    esac
}

status=0
for dir in src/*/; do
    from=$(basename "$dir")
    from_floor=$(floor "$from")
    if [ -z "$from_floor" ]; then
        echo "check-layers: src/$from has no floor" >&2
        status=1
        continue
    fi
    # Every quoted include that names a folder of src/.
    found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' "$dir" || true)
    [ -n "$found" ] || continue
    while IFS= read -r line; do
        to=$(printf '%s\n' "$line" | sed -E 's/.*#[[:space:]]*include[[:space:]]+"([a-z]+)\/.*/\1/')
        to_floor=$(floor "$to")
        [ -n "$to_floor" ] || continue
        if [ "$to_floor" -gt "$from_floor" ]; then
            echo "check-layers: $line: $from may not include $to, a higher floor" >&2
            status=1
        elif [ "$to_floor" -eq 5 ] && [ "$from_floor" -eq 5 ] && [ "$to" != "$from" ]; then
            echo "check-layers: $line: $from may not include its sibling $to" >&2
            status=1
        fi
    done <<LINES
$found
LINES
done
exit $status
