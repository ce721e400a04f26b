#!/bin/bash
# Real flatpak installations for the package-count tests, made by flatpak itself from a local repository.
# usage: flatpak_fixture.sh repo REPO
#          builds REPO with the runtime org.example.Platform and its .Locale, the apps org.example.Editor (branches
#          stable and beta), org.example.Game and org.example.Viewer (which brings its own .Locale extension)
#        flatpak_fixture.sh SYSTEM_DIR USER_DIR REPO flatpak ARGS...
#          runs flatpak with SYSTEM_DIR as the system installation and USER_DIR as the user's, each with REPO as
#          the remote "local" (added on first use); flatpak's own HOME and caches are a scratch folder beside REPO
set -eu

scratch_env() {
  local home=$1
  mkdir -p "$home"
  export HOME=$home XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
  export FLATPAK_CONFIG_DIR=$home/etc
}

# runtime REPO ID: a runtime of one file, exported in branch stable.
runtime() {
  local build
  build=$(mktemp -d "$1.build.XXXXXX")
  mkdir -p "$build/files" "$build/usr"
  echo "$2" >"$build/usr/name"
  printf '[Runtime]\nname=%s\nruntime=org.example.Platform/x86_64/stable\nsdk=org.example.Platform/x86_64/stable\n' \
    "$2" >"$build/metadata"
  flatpak build-export --runtime "$1" "$build" stable >/dev/null
  rm -rf "$build"
}

# app REPO ID BRANCH [EXTENSION]: an app of one script on org.example.Platform.
app() {
  local build
  build=$(mktemp -d "$1.build.XXXXXX")
  mkdir -p "$build/files/bin" "$build/files/share/runtime/locale"
  printf '#!/bin/sh\necho %s\n' "$2" >"$build/files/bin/run"
  chmod +x "$build/files/bin/run"
  printf '[Application]\nname=%s\nruntime=org.example.Platform/x86_64/stable\ncommand=run\n' "$2" >"$build/metadata"
  [ -n "${4-}" ] && printf '\n[Extension %s]\ndirectory=share/runtime/locale\nautodelete=true\nlocale-subset=true\n' \
    "$4" >>"$build/metadata"
  flatpak build-finish "$build" >/dev/null
  flatpak build-export "$1" "$build" "$3" >/dev/null
  rm -rf "$build"
}

if [ "$1" = repo ]; then
  repo=$(realpath -m "$2")
  scratch_env "$repo.home"
  runtime "$repo" org.example.Platform
  runtime "$repo" org.example.Platform.Locale
  runtime "$repo" org.example.Viewer.Locale
  app "$repo" org.example.Editor stable
  app "$repo" org.example.Editor beta
  app "$repo" org.example.Game stable
  app "$repo" org.example.Viewer stable org.example.Viewer.Locale
  flatpak build-update-repo "$repo" >/dev/null
  exit 0
fi

system=$(realpath -m "$1") user=$(realpath -m "$2") repo=$(realpath -m "$3")
shift 3
scratch_env "$repo.home"
export FLATPAK_SYSTEM_DIR=$system FLATPAK_USER_DIR=$user
for where in --system --user; do
  flatpak remote-add "$where" --if-not-exists --no-gpg-verify local "$repo"
done
exec "$@"
