#!/usr/bin/env bash
# Makes the Debian package, and with --check proves that it works once installed.
#   scripts/package.sh           build (build/package, prefix /usr) and write build/package/*.deb
#   scripts/package.sh --check   also unpack it into a scratch root and run what it installed:
#                                every program's --version, the job on a demo company, the
#                                manual pages through groff
# The check runs the programs from the scratch root with nothing of the build tree on their
# library path, so it fails when an installed program would not find its module or plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
esac

scripts/deps.sh package

build=build/package
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DBALTROVE_TESTS=OFF -DBALTROVE_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends
[ $check -eq 1 ] || exit 0

fail() {
  echo "package check: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/baltrove-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
install_root="$scratch/root"
dpkg -x "$deb" "$install_root"
dpkg-deb --control "$deb" "$scratch/control"
usr="$install_root/usr"
unset LD_LIBRARY_PATH BALTROVE_BIN_DIR

echo "== control fields and configuration files"
version=$(sed -n 's/^project(Baltrove VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb --field "$deb" Package)" = baltrove ] || fail "the package is not named baltrove"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not the project's $version"
# Captured first: grep -q stops reading early, and a writer cut off fails the pipeline.
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libsqlite3' <<<"$depends" || fail "Depends lacks the SQLite library"
grep -qx /etc/baltrove/registry.reg.example "$scratch/control/conffiles" ||
  fail "the example registry file is not a configuration file"
[ -f "$install_root/etc/baltrove/registry.reg.example" ] || fail "no /etc/baltrove/registry.reg.example"
[ ! -e "$install_root/etc/baltrove/registry.reg" ] || fail "the package must not bring a live registry file"
# The example must be a registry file the programs read: a fault in it is named with its line.
example="$install_root/etc/baltrove/registry.reg.example"
said=$(BALTROVE_REGISTRY="$example" "$install_root/usr/bin/batchhost" --progress none \
  --queue Q --company C --user U --database D 2>&1 || true)
! grep -q "registry.reg.example:[0-9]" <<<"$said" || fail "the example registry file does not read: $said"

echo "== installed files find each other, not the build tree"
for file in "$usr"/bin/* "$usr"/lib/baltrove/*.so; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    *"$root"*) fail "$file looks into the build tree: RUNPATH $runpath" ;;
  esac
done

echo "== every program says its version"
for program in batchhost formtool baltrove-password; do
  [ -x "$usr/bin/$program" ] || fail "no $program in /usr/bin"
  said=$("$usr/bin/$program" --version)
  [ "$said" = "$program $version" ] || fail "$program --version said '$said', not '$program $version'"
  echo "$said"
done

echo "== manual pages"
for program in batchhost formtool baltrove-password; do
  page="$usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "no manual page $page"
  source=$(zcat "$page")
  complaints=$(groff -man -Tutf8 -ww -z 2>&1 <<<"$source")
  [ -z "$complaints" ] || fail "$program.1 does not render cleanly: $complaints"
  grep -q '^\.SH "EXIT STATUS"' <<<"$source" || fail "$program.1 has no exit statuses"
done
[ -f "$usr/share/doc/baltrove/docs/CONFIGURATION.md" ] || fail "the docs are not installed"

echo "== the installed formtool draws through the installed drawing plug-in"
LD_DEBUG=libs,files LD_DEBUG_OUTPUT="$scratch/drawing" "$usr/bin/formtool" gallery "$scratch/gallery" >/dev/null ||
  fail "the installed formtool could not draw its gallery"
ls "$scratch"/gallery/*.png >/dev/null 2>&1 || fail "the installed formtool drew no picture"
# The loader runs a library's initialisers once it is loaded: the plug-in that drew.
drawing=$(cat "$scratch"/drawing.* | grep -o 'calling init: [^ ]*BaltroveCairo\.so' | sort -u)
grep -q "^calling init: $install_root/usr/.*lib/baltrove/BaltroveCairo.so\$" <<<"$drawing" ||
  fail "the drawing plug-in was not loaded from the installed lib/baltrove: $drawing"

echo "== the installed batchhost runs the job on a demo company"
# The loader reports every library it opens, so the module and the plug-ins are seen to come
# from the installed folder and nothing from the build tree.
BALTROVE_DEMO_BIN="$usr/bin" BALTROVE_DEMO_DIR="$scratch/demo" LD_DEBUG=libs,files \
  LD_DEBUG_OUTPUT="$scratch/loader" scripts/demo-company.sh >"$scratch/demo.out" 2>&1 ||
  { cat "$scratch/demo.out" >&2; fail "the demo run failed"; }
grep -q '^ResultMessage: Commits: [1-9]' "$scratch/demo.out" ||
  { cat "$scratch/demo.out" >&2; fail "the demo run committed nothing"; }
grep -q 'PX-000001' "$scratch/demo.out" || fail "the demo rows were not renumbered"
opened=$(cat "$scratch"/loader.* | grep -o 'file=[^ ]*\.so' | sed 's/^file=//' | sort -u)
for module in ZENK07S.so SampleBackends.so; do
  grep -q "^$install_root/usr/.*lib/baltrove/$module\$" <<<"$opened" ||
    fail "$module was not loaded from the installed lib/baltrove"
done
! grep -q "^$root/build" <<<"$opened" || fail "a library was loaded from the build tree"
echo "The package installs and its batchhost runs the job."
