# Shared by scripts/run and scripts/test: the Debian packages the program
# needs, installed only when missing.

BUILD_PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libgl-dev libcups2-dev libfontconfig-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n libxlsxwriter-dev pkgconf"
TEST_PACKAGES="libgtest-dev cups printer-driver-cups-pdf poppler-utils locales clang libclang-rt-14-dev python3 python3-openpyxl"
RUN_PACKAGES="xvfb xauth"

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Builds into $1 (created when missing) with the given extra CMake options;
# BUILD_TYPE and BUILD_TARGET choose the build type and a single target.
build_tree() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
  cmake --build "$dir" --parallel ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

ensure_russian_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return 0
  as_root sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  as_root locale-gen
}
