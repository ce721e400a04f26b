# The bash completion: the options, the values of "--picture=" and "--distro=", and file names after
# "--ascii=", whether or not "=" breaks words. Reading "~" as the program does is completion_home.sh, which
# needs a mount namespace.
set -u
. "$(dirname "$0")/../complete.sh"
T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-completion.XXXXXX")
trap 'rm -rf "$T"' EXIT
mkdir "$T/artdir" && touch "$T/art.txt" "$T/arc.txt" "$T/other"
cd "$T" || exit 1

failed=0 checks=0
expect() {
  checks=$((checks + 1))
  completes "$@" || failed=$((failed + 1))
}

expect fluffyscan '' -- --ascii= --distro= --nouwu --usepng --picture= --image= --picture-size= --noascii --nocolor \
  --json --check
expect fluffyscan --p -- --picture= --picture-size=
expect fluffyscan --i -- --image=
expect fluffyscan --picture = '' -- auto iterm2 kitty sixel symbols none
expect fluffyscan --picture = -- auto iterm2 kitty sixel symbols none
expect fluffyscan --picture = s -- sixel symbols
expect fluffyscan --picture=k -- --picture=kitty
expect fluffyscan --picture=x --
expect fluffyscan --no -- --nouwu --noascii --nocolor
expect fluffyscan --nouwu --us -- --usepng
expect fluffyscan --as -- --ascii=
expect fluffyscan --j -- --json
expect fluffyscan --c -- --check
expect fluffyscan -x --
# readline splits "--ascii=ar" into "--ascii" "=" "ar"; the reply replaces only the part after "=".
expect fluffyscan --ascii = '' -- arc.txt art.txt artdir other
expect fluffyscan --ascii = -- arc.txt art.txt artdir other
expect fluffyscan --ascii = ar -- arc.txt art.txt artdir
# With "=" taken out of COMP_WORDBREAKS the word arrives whole and the reply keeps the option.
expect fluffyscan --ascii=ar -- --ascii=arc.txt --ascii=art.txt --ascii=artdir
expect fluffyscan --distro = ar -- arch
expect fluffyscan --distro = -- Alpine alpine arch quib ubuntu
expect fluffyscan --distro=a -- --distro=alpine --distro=arch
expect fluffyscan --nouwu = x --
# Picture files (any case of their extension) and folders after "--image=", "~/" from $HOME.
mkdir -p "$T/pics/old" "$T/home/pics" && touch "$T/pics/cat.png" "$T/pics/dog.JPG" "$T/pics/logo.webp" "$T/pics/notes.txt" \
  "$T/home/pics/me.jpeg" "$T/home/pics/a.gif" "$T/home/pics/notes"
expect fluffyscan --image = pics/ -- pics/cat.png pics/dog.JPG pics/logo.webp pics/old
expect fluffyscan --image=pics/c -- --image=pics/cat.png
expect fluffyscan --image = home/pics/ -- home/pics/a.gif home/pics/me.jpeg
HOME=$T/home expect fluffyscan --image='~/pics/' -- '--image=~/pics/a.gif' '--image=~/pics/me.jpeg'

if [ "$failed" -ne 0 ]; then
  echo "FAILED: completion ($failed of $checks checks)"
  exit 1
fi
echo "ok: completion ($checks checks)"
