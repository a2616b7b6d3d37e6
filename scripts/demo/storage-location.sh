# Sourced by the demo's install scripts. storage_location <application home> <kind: Data | Terrain | …>
# prints the folder that the home's data/data.ini names for that storage location, a relative one taken
# within the home, without its trailing slash.
storage_location() {
  local location
  location="$(sed -n "s/^[[:space:]]*$2[[:space:]]*=[[:space:]]*//p" "$1/data/data.ini" | head -n 1)"
  case "$location" in
    /*) ;;
    *) location="$1/$location" ;;
  esac
  printf '%s\n' "${location%/}"
}
