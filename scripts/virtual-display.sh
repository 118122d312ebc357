# Sourced by the scripts that run the built workstation on a virtual display (screenshot.sh,
# measure-workstation.sh): the checks of the tools they need, a temporary work folder that holds the data
# folder, and the virtual display itself. Not a program of its own.

# need_tools "PACKAGES" TOOL...: stops with the apt-get line for PACKAGES when a TOOL is missing.
need_tools() {
  local packages="$1" tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "missing $tool: apt-get install $packages" >&2
      exit 1
    }
  done
}

# need_xdotool_for "COMMANDS": xdotool must be installed when there are xdotool COMMANDS to run.
need_xdotool_for() {
  if [ -n "$1" ] && ! command -v xdotool >/dev/null; then
    echo "missing xdotool: apt-get install xdotool" >&2
    exit 1
  fi
}

# Sets $work, a temporary folder removed when the script exits, and exports SPIROMETER_HOME: a fresh data
# folder in $work unless it is set already.
make_work_folder() {
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  export SPIROMETER_HOME="${SPIROMETER_HOME:-$work/spirometer}"
}

# on_virtual_display COMMAND...: runs COMMAND on a free virtual display (xvfb-run -a picks one, so that
# several runs can share the machine) of 1280 x 800 pixels in 24-bit colour.
on_virtual_display() {
  xvfb-run -a -s "-screen 0 1280x800x24" "$@"
}
