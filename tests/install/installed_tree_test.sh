#!/usr/bin/env bash
# installed_tree_test.sh BUILD_DIR BUILT_SPIROMETER SOURCE_DATA_DIR APP_ID
set -uo pipefail
build="$1" built="$2" source_data="$3" id="$4"
failures=0 missing_tools=()
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work="$(realpath "$(mktemp -d)")"
trap 'rm -rf "$work"' EXIT
# No display at all: --help and --version must not need one (with the xcb platform and no DISPLAY, opening
# a window would abort the program).
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME="$work/home" SPIROMETER_HOME=)

# The build tree's program reads the source tree's data folder.
out="$("${nodisplay[@]}" "$built" --version)" || fail "built spirometer --version exits $?"
grep -qxF "share folder: $(realpath "$source_data")" <<<"$out" || fail "built --version: $out"
grep -qxF "spirometer 2.53" <<<"$out" || fail "built --version first line: $out"
# The About window's module is found beside the built program as beside the installed one; the program
# itself does not link the libraries only the modules need.
module="$(sed -n 's/^About module: //p' <<<"$out")"
[ -f "$module" ] || fail "built --version names no built About module: $out"
for other in libspiro_matrix.so libspiro_expression.so; do
  [ -f "$(dirname "$module")/$other" ] || fail "no $other beside $module"
done
if readelf -d "$built" | grep -E 'NEEDED.*(libQt6(Network|Svg)|libalglib|libmuparser)'; then
  fail "the program links Qt Network, Qt Svg, ALGLIB or muParser"
fi

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for file in bin/spirometer bin/spirotool \
    share/spirometer/candles.loc share/spirometer/pictures/about_banner.svg \
    share/spirometer/pictures/report_logo_1.png \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
    "share/icons/hicolor/256x256/apps/$id.png" lib/udev/rules.d/70-spirometer.rules \
    share/man/man1/spirometer.1.gz share/man/man1/spirotool.1.gz share/doc/spirometer/copyright \
    share/doc/spirometer/changelog.Debian.gz; do
  [ -f "$work/first/$file" ] || fail "not installed: $file"
done

# Moved after installation: the programs find the moved share folder, not the one they were installed to
# nor the source tree.
mv "$work/first" "$work/moved"
out="$("${nodisplay[@]}" "$work/moved/bin/spirometer" --version)" || fail "spirometer --version exits $?"
grep -qxF "share folder: $work/moved/share/spirometer" <<<"$out" || fail "moved --version: $out"
grep -qxF "data folder: $work/home/.local/share/spirometer" <<<"$out" || fail "moved --version: $out"
module="$(sed -n 's/^About module: //p' <<<"$out")"
[[ "$module" == "$work/moved/lib/"*"/spirometer/libspiro_about.so" || \
   "$module" == "$work/moved/lib/spirometer/libspiro_about.so" ]] || fail "moved About module: $out"
[ -f "$module" ] || fail "the moved About module is missing: $module"
for other in libspiro_matrix.so libspiro_expression.so; do
  [ -f "$(dirname "$module")/$other" ] || fail "the moved $other is missing"
done
out="$("${nodisplay[@]}" "$work/moved/bin/spirotool" --version)" || fail "spirotool --version exits $?"
grep -qxF "share_folder=$work/moved/share/spirometer" <<<"$out" || fail "spirotool --version: $out"
out="$("${nodisplay[@]}" "$work/moved/bin/spirometer" --help)" || fail "spirometer --help exits $?"
grep -qF "spirometer import FILE RESULTS FLAG" <<<"$out" || fail "spirometer --help: $out"
[ -z "$("${nodisplay[@]}" "$work/moved/bin/spirometer" -h 2>&1 >/dev/null)" ] || fail "spirometer -h wrote errors"
[ ! -e "$work/home" ] || fail "--help or --version made a data folder"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/moved/share/applications/$id.desktop" || fail "desktop-file-validate"
else missing_tools+=(desktop-file-utils); fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/moved/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 \
    || { cat "$work/as.log"; fail "appstreamcli validate"; }
else missing_tools+=(appstream); fi
if command -v man >/dev/null; then
  for page in spirometer spirotool; do
    text="$(MANWIDTH=100 man -l "$work/moved/share/man/man1/$page.1.gz" 2>"$work/man.log" | col -b)" \
      || fail "man -l $page.1"
    grep -q "^NAME" <<<"$text" && grep -qF "$page - " <<<"$text" || fail "$page.1 NAME: $text"
    [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "man -l $page.1 warned"; }
  done
  grep -qF -- "--version" <<<"$(MANWIDTH=100 man -l "$work/moved/share/man/man1/spirometer.1.gz" | col -b)" \
    || fail "spirometer.1 lacks the options of --help"
else missing_tools+=(man-db); fi

[ "$failures" -eq 0 ] || exit 1
if [ ${#missing_tools[@]} -gt 0 ]; then
  echo "skipped checks: install ${missing_tools[*]}" >&2
  exit 77
fi
echo "installed tree: all checks passed"
