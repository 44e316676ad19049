#!/usr/bin/env bash
# cmake --install into a prefix of the test's own: a stripped binary that runs, a manual page
# that names every option, the HPGL variable, the files written and examples, and a bash
# completion whose lists are the program's own and that completes them.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$prefix/bin/penscope
"$bin" --version | grep -q '^penscope ' || fail "the installed binary does not run"
if readelf -S "$bin" | grep -qE '\.symtab|\.debug_'; then fail "the installed binary is not stripped"; fi

page=$prefix/share/man/man1/penscope.1
[ -f "$page" ] || fail "no manual page at share/man/man1/penscope.1"
text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page")
help=$("$bin" --help)
options=$(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$help" | sort -u)
for option in $options; do
  grep -q -- "$option" <<<"$text" || fail "the manual page does not name $option"
done
for section in SYNOPSIS DESCRIPTION FILES ENVIRONMENT EXAMPLES; do
  grep -q "^\.SH $section" "$page" || fail "the manual page has no $section section"
done
grep -q 'HPGL' <<<"$text" && grep -q 'Exit status' <<<"$text" || fail "the manual page lacks HPGL or the exit statuses"

completion=$prefix/share/bash-completion/completions/penscope
[ -f "$completion" ] || fail "no completion at share/bash-completion/completions/penscope"
# Offered words for a command line whose last word is being completed.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _penscope; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$@" | sort -u
}
offered=$(complete_words penscope -- | sed 's/=$//' | grep -v '^--$' | sort -u)
[ "$offered" = "$(grep -v '^--$' <<<"$options")" ] ||
  fail "the completion's long options differ from --help's: $(diff <(echo "$offered") <(echo "$options") | tr '\n' ' ')"
adapters=$({ "$bin" --adapter=? 2>&1 || true; } | sed 's/.*known adapters: //' | tr -d ',' | tr ' ' '\n' | sort -u)
[ "$(complete_words penscope --adapter = '')" = "$adapters" ] || fail "the completion's adapters differ from the program's"
[ "$(complete_words penscope --adapter '')" = "$adapters" ] || fail "--adapter NAME is not completed"
modes=$({ "$bin" --term=? 2>&1 || true; } | sed 's/.*takes //' | tr -d ',' | tr ' ' '\n' | sort -u)
[ "$(complete_words penscope --term = '')" = "$modes" ] || fail "the completion's --term modes differ from the program's"
[ "$(complete_words penscope --ou)" = "--output=" ] || fail "--ou does not complete to --output="
[ "$(complete_words penscope -A)" = "$(printf '%s\n' -A -A0 -A1 -A2 -A3 -A4 | sort -u)" ] || fail "-A does not offer the A papers"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
