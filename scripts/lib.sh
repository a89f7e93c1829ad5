# Shared by scripts/run and scripts/test: the Debian packages the program
# needs, installed only when missing.

BUILD_PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libgl-dev libcups2-dev libfontconfig-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libpq-dev libxlsxwriter-dev libsqlite3-dev libtomlplusplus-dev pkgconf ccache qt6-l10n-tools"
TEST_PACKAGES="libgtest-dev faketime cups printer-driver-cups-pdf poppler-utils locales clang libclang-rt-14-dev python3 postgresql python3-openpyxl"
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

# A throw-away PostgreSQL cluster for the history's tests: made in a temporary
# folder, listening on a Unix socket there and on no TCP port. Exports
# QLM_TEST_PG_URI (the superuser qlm, trusted) and QLM_REQUIRE_PG=1, so a
# PostgreSQL test that finds no server fails instead of skipping. Members of
# the role qlm_password_users must give a password (the tests of ~/.pgpass).
# initdb refuses to run as root: as root the cluster belongs to postgres.
# Its data need not survive a crash (fsync=off); extra server options, such
# as "-c fsync=on" for a benchmark, come as the first argument.
start_test_postgres() {
  local extra=${1:-}
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  QLM_PG_BIN=$bin
  QLM_PG_DIR=$(mktemp -d /tmp/qlm-pg.XXXXXX)
  if [ "$(id -u)" = 0 ]; then
    chown postgres: "$QLM_PG_DIR"
    QLM_PG_AS=(runuser -u postgres --)
  else
    QLM_PG_AS=()
  fi
  "${QLM_PG_AS[@]}" "$bin/initdb" -D "$QLM_PG_DIR/data" -A trust -U qlm --no-sync >"$QLM_PG_DIR/initdb.log" 2>&1 \
    || { cat "$QLM_PG_DIR/initdb.log" >&2; return 1; }
  printf 'local all +qlm_password_users scram-sha-256\nlocal all all trust\n' >"$QLM_PG_DIR/data/pg_hba.conf"
  "${QLM_PG_AS[@]}" "$bin/pg_ctl" -D "$QLM_PG_DIR/data" -w -l "$QLM_PG_DIR/log" \
    -o "-k $QLM_PG_DIR -c listen_addresses='' -c fsync=off -c max_connections=200 $extra" start >/dev/null \
    || { cat "$QLM_PG_DIR/log" >&2; return 1; }
  psql -q -h "$QLM_PG_DIR" -U qlm -d postgres -c "CREATE ROLE qlm_password_users NOLOGIN" >/dev/null
  export QLM_TEST_PG_URI="postgresql://qlm@/postgres?host=$QLM_PG_DIR"
  export QLM_REQUIRE_PG=1
}

stop_test_postgres() {
  [ -n "${QLM_PG_DIR:-}" ] || return 0
  "${QLM_PG_AS[@]}" "$QLM_PG_BIN/pg_ctl" -D "$QLM_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$QLM_PG_DIR"
  QLM_PG_DIR=
}
