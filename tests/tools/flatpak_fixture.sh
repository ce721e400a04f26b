#!/bin/bash
# Real flatpak installations for the package-count tests, made by flatpak itself from a local repository.
# usage: flatpak_fixture.sh repo REPO
#          builds REPO with the runtime org.example.Platform and its .Locale, the apps org.example.Editor (branches
#          stable and beta, with a .Debug extension installed only when asked for), org.example.Game and
#          org.example.Viewer (each bringing its own .Locale); each extension names what it extends in
#          [ExtensionOf], as flatpak-builder writes it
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

# extension_point ID DIRECTORY [no-autodownload]: the metadata group that makes flatpak install the extension ID
# with what declares it (unless no-autodownload) and remove it with it.
extension_point() {
  printf '\n[Extension %s]\ndirectory=%s\nautodelete=true\n' "$1" "$2"
  if [ -n "${3-}" ]; then printf 'no-autodownload=true\n'; else printf 'locale-subset=true\n'; fi
}

# runtime REPO ID [EXTENSION_OF [BRANCH]]: a runtime of one file, exported in BRANCH (stable); with EXTENSION_OF
# (a full ref) an extension of it, as flatpak-builder exports a .Locale or .Debug.
runtime() {
  local build
  build=$(mktemp -d "$1.build.XXXXXX")
  mkdir -p "$build/files" "$build/usr"
  echo "$2" >"$build/usr/name"
  if [ -n "${3-}" ]; then
    printf '[Runtime]\nname=%s\n\n[ExtensionOf]\nref=%s\n' "$2" "$3" >"$build/metadata"
  else
    printf '[Runtime]\nname=%s\nruntime=org.example.Platform/x86_64/stable\nsdk=org.example.Platform/x86_64/stable\n' \
      "$2" >"$build/metadata"
    extension_point "$2.Locale" share/runtime/locale >>"$build/metadata"
  fi
  flatpak build-export --runtime "$1" "$build" "${4-stable}" >/dev/null
  rm -rf "$build"
}

# app REPO ID BRANCH [EXTENSION_POINTS]: an app of one script on org.example.Platform.
app() {
  local build
  build=$(mktemp -d "$1.build.XXXXXX")
  mkdir -p "$build/files/bin" "$build/files/share/runtime/locale"
  printf '#!/bin/sh\necho %s\n' "$2" >"$build/files/bin/run"
  chmod +x "$build/files/bin/run"
  printf '[Application]\nname=%s\nruntime=org.example.Platform/x86_64/stable\ncommand=run\n' "$2" >"$build/metadata"
  printf '%s' "${4-}" >>"$build/metadata"
  flatpak build-finish "$build" >/dev/null
  flatpak build-export "$1" "$build" "$3" >/dev/null
  rm -rf "$build"
}

if [ "$1" = repo ]; then
  repo=$(realpath -m "$2")
  scratch_env "$repo.home"
  runtime "$repo" org.example.Platform
  runtime "$repo" org.example.Platform.Locale runtime/org.example.Platform/x86_64/stable
  runtime "$repo" org.example.Editor.Debug app/org.example.Editor/x86_64/stable
  runtime "$repo" org.example.Game.Locale app/org.example.Game/x86_64/stable
  runtime "$repo" org.example.Viewer.Locale app/org.example.Viewer/x86_64/stable
  app "$repo" org.example.Editor stable "$(extension_point org.example.Editor.Debug lib/debug no-autodownload)"
  app "$repo" org.example.Editor beta
  app "$repo" org.example.Game stable "$(extension_point org.example.Game.Locale share/runtime/locale)"
  app "$repo" org.example.Viewer stable "$(extension_point org.example.Viewer.Locale share/runtime/locale)"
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
