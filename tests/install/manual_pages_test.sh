#!/usr/bin/env bash
# manual_pages_test.sh PAGES_DIR SPIROMETER SPIROTOOL
# The manual pages the build made from the programs' --help: each has the sections a packager expects (with
# what each exit status means) and a date, every command `spirotool --help` lists has its entry in
# spirotool(1)'s OPTIONS, and man reads both pages without a warning.
set -uo pipefail
pages="$1" spirometer="$2" spirotool="$3"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for page in spirometer spirotool; do
  file="$pages/$page.1"
  [ -f "$file" ] || { fail "$file was not made"; continue; }
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES; do
    grep -qx "\.SH $section" "$file" || fail "$page.1 has no $section section"
  done
  # Both programs end with 0, 1 or 2, and the page says what each means.
  exit_status="$(sed -n '/^\.SH EXIT STATUS$/,/^\.SH /p' "$file")"
  for status in 0 1 2; do
    grep -qx "\\\\fB$status\\\\fR" <<<"$exit_status" || fail "$page.1's EXIT STATUS has no entry $status"
  done
  grep -qE "^\.TH ${page^^} 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" " "$file" || fail "$page.1 has no date: $(head -1 "$file")"
  grep -qx "$page \\\\- .*" "$file" || fail "$page.1's NAME line is not \"$page \\- summary\""
  if command -v man >/dev/null; then
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man warns on $page.1: $warnings"
  fi
done

# The commands as `spirotool --help` lists them: the first word of each line of its Commands section.
commands="$(QT_QPA_PLATFORM=offscreen "$spirotool" --help | sed -n '/^Commands:$/,/^$/{/^  /s/^  \([^ ]*\).*/\1/p}')"
[ "$(wc -w <<<"$commands")" -ge 10 ] || fail "spirotool --help lists no commands: $commands"
# spirotool(1)'s OPTIONS section, up to the next section.
options="$(sed -n '/^\.SH OPTIONS$/,/^\.SH /p' "$pages/spirotool.1")"
for command in $commands; do
  grep -qx "\\\\fB$command\\\\fR" <<<"$options" || fail "spirotool.1's OPTIONS has no entry for $command"
  usage="$("$spirotool" "$command" --help | head -1 | sed 's/-/\\-/g')"
  grep -qxF "$usage" <<<"$options" || fail "spirotool.1's OPTIONS lacks $command's usage: $usage"
done
# Each of the program's own options and variables is an entry of its page.
for term in '\-\-help, \-h' '\-\-version' 'SPIROMETER_HOME' 'SPIROMETER_SIMULATOR'; do
  grep -qxF "\\fB$term\\fR" "$pages/spirometer.1" || fail "spirometer.1 has no entry $term"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: all checks passed"
