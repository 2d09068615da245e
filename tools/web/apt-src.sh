#!/usr/bin/env bash
# apt-src.sh DIR PKG=VERSION... : fetch and unpack Debian source packages into DIR/src/PKG-VERSION
# through a private apt configuration under DIR/apt. Its deb-src lines are the machine's own deb
# lines for this release, turned into deb-src: the same archive, no host named here, and the
# system's apt configuration and packages untouched.
set -euo pipefail
dir=$(realpath -m "$1")
shift
apt=$dir/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$dir/src" "$dir/dl"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "apt-src: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }

# One-line and deb822 sources alike; only suites of this release (third-party repositories
# named after their own distribution are left out: they serve no Debian sources).
derive() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { $1 = "deb-src"; print }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(  i, j, nu, ns, u, s, opt) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          nu = split(uris, u, " "); ns = split(suites, s, " ")
          opt = signed != "" ? "[signed-by=" signed "] " : ""
          for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
            print "deb-src " opt u[i] " " s[j] " " comps
        }
        types = uris = suites = comps = signed = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        if (key == "types") types = $0; else if (key == "uris") uris = $0
        else if (key == "suites") suites = $0; else if (key == "components") comps = $0
        else if (key == "signed-by") signed = $0; else if (key == "enabled") enabled = tolower($0)
      }
      END { flush() }' "$f"
  done
}
derive | awk -v c="$codename" '{
    for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/ && $i !~ /=/) break
    suite = $(i + 1)
    if (suite == c || index(suite, c "-") == 1 || index(suite, c "/") == 1) print
  }' | sort -u >"$apt/sources.list.new"
[ -s "$apt/sources.list.new" ] || { echo "apt-src: no deb line for $codename in /etc/apt" >&2; exit 1; }

opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
  -o Debug::NoLocking=1 -qq)
if ! cmp -s "$apt/sources.list.new" "$apt/sources.list" || [ -z "$(ls "$apt/lists" | grep -v partial)" ]; then
  mv "$apt/sources.list.new" "$apt/sources.list"
  apt-get "${opts[@]}" update
else
  rm -f "$apt/sources.list.new"
fi

for pin in "$@"; do
  pkg=${pin%%=*}
  ver=${pin#*=}
  upver=${ver#*:}
  out=$dir/src/$pkg-$upver
  [ -f "$out/.unpacked" ] && continue
  if ! ls "$dir/dl/${pkg}_${upver}.dsc" >/dev/null 2>&1; then
    # An upstream signature (.asc) the mirror lacks is not needed: apt checked every file it
    # fetched against the signed index, and dpkg-source checks the checksums again below.
    (cd "$dir/dl" && apt-get "${opts[@]}" source --download-only "$pkg=$ver") ||
      [ -f "$dir/dl/${pkg}_${upver}.dsc" ] ||
      { echo "apt-src: $pkg $ver is not in the archive (see apt-cache showsrc $pkg)" >&2; exit 1; }
  fi
  rm -rf "$out"
  # Each file the .dsc lists must match its checksum; only an upstream signature may be absent.
  awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' \
    "$dir/dl/${pkg}_${upver}.dsc" | while read -r sum name; do
    [ -f "$dir/dl/$name" ] || { case $name in *.asc) continue ;; esac; echo "apt-src: $name missing" >&2; exit 1; }
    echo "$sum  $dir/dl/$name" | sha256sum -c --quiet - || exit 1
  done
  dpkg-source --no-check -x "$dir/dl/${pkg}_${upver}.dsc" "$out" >"$dir/dl/$pkg.unpack.log" 2>&1 ||
    { cat "$dir/dl/$pkg.unpack.log" >&2; exit 1; }
  rm -f "$dir/src/"*.tar.* # dpkg-source links the tarballs beside what it unpacks
  touch "$out/.unpacked"
done
