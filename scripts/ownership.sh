# Sourced by the scripts: root is needed for missing packages only. Started as root in a clone
# that belongs to another user (sudo scripts/demo.sh), the rest runs as that user, so build/ and
# demo/ never hold files the next normal run cannot change.

# Runs this script again as the owner of the clone when it is root and the clone is not root's.
# Call with the script's path from the top of the clone and "$@", after the package step.
run_as_tree_owner()
{
    local owner
    owner=$(stat -c %u .)
    ((EUID == 0 && owner != 0)) || return 0
    # Root's files from an earlier run go back to the owner first.
    local dir group
    group=$(stat -c %g .)
    for dir in build build-asan "${BUILD_DIR:-build}" demo demo-update; do
        [[ "$dir" != /* && -e "$dir" ]] && chown -R --from=0 "$owner:$group" "$dir"
    done
    local name
    if name=$(id -nu "$owner" 2>/dev/null); then
        echo "Going on as $name, the owner of $PWD."
        exec runuser -u "$name" -- "$@"
    fi
    echo "Going on as user $owner, the owner of $PWD."
    exec setpriv --reuid="$owner" --regid="$group" --clear-groups -- "$@"
}

# Takes back folders that an earlier run as root left with root's files in them.
reclaim()
{
    ((EUID != 0)) || return 0
    local dir
    for dir in "$@"; do
        [[ -e "$dir" ]] || continue
        [[ -z "$(find "$dir" ! -user "$(id -u)" -print -quit)" ]] && continue
        if command -v sudo >/dev/null; then
            echo "$dir/ holds files of another user (an earlier run as root): taking them back with sudo."
            sudo chown -R "$(id -u):$(id -g)" "$dir"
        else
            echo "$dir/ holds files of another user (an earlier run as root): as root, run" >&2
            echo "    chown -R $(id -u):$(id -g) $PWD/$dir" >&2
            exit 1
        fi
    done
}
