# SPDX-License-Identifier: MIT
# Sourced by the check_* scripts that build and install into a folder of
# their own:
#   source "$root/scripts/lib/scratch.sh" NAME
# gives $work, a scratch folder removed on exit; fail, which stops the
# script with a message in its name (check_NAME); quiet, which runs a
# command and shows its output only when it fails; a private runtime folder
# for Qt in place of its warning; and $generator, Ninja where there is one.
work=$(mktemp -d "${TMPDIR:-/tmp}/velmo-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
scratch_name=check_$1
fail() { echo "$scratch_name: $*" >&2; exit 1; }
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "failed: $*"; }; }
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
