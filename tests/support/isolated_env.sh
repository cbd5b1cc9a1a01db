#!/bin/sh
# Runs one test program with a home and XDG folders of its own, removed
# afterwards, so that no test reads or writes the user's settings (Qt keeps
# files such as ~/.config/QtProject.conf) and parallel tests cannot meet.
dir=$(mktemp -d "${TMPDIR:-/tmp}/hlx-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache" "$dir/state" "$dir/runtime" || exit 1
chmod 700 "$dir/runtime"
HOME=$dir/home
XDG_CONFIG_HOME=$dir/config
XDG_DATA_HOME=$dir/data
XDG_CACHE_HOME=$dir/cache
XDG_STATE_HOME=$dir/state
XDG_RUNTIME_DIR=$dir/runtime
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
"$@"
