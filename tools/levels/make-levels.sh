#!/usr/bin/env bash
# Turns the level sources into the level files the game reads.
#
#   tools/levels/make-levels.sh [-o DIR] [SOURCE.txt ...]
#
# A source is 22 lines of 32 characters, one character a cell, row 0 first:
# "." for an empty cell and the level-file letters "B" ... "P" for the stones
# (see src/game/level.h). It holds exactly one start letter (I, J, K or L).
# Before the board it may hold comment lines starting with "#" and the
# level's text lines, at most one of each:
#   name: the level's name
#   hint: one sentence for the player
#   hint2: a second, plainer sentence, shown once the player has fallen
#          twice in the level
#   needs: the kinds of stone its idea depends on (jump reverse life bonus
#          left right double triple grey red)
#   chapter: the chapter's number and title ("chapter: 2 Three and always")
# NAME.txt becomes DIR/NAME.QLV: the 22 lines joined, "." written as a blank,
# 704 bytes, followed by the name, hint, hint2, needs and chapter lines in that
# order, each
# ending in a line end (the game reads only the 704 board bytes). Without
# sources, every levels/LEVEL*.txt is made into data/, and the numbers must
# run from 1 without a gap, because the game stops at the first number that
# has no file.
#
# Every source is checked before anything is written: one bad source and no
# file is touched.
set -euo pipefail
export LC_ALL=C

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out=""
sources=()

usage() {
  echo "usage: $0 [-o DIR] [SOURCE.txt ...]" >&2
  exit 2
}

while (($#)); do
  case "$1" in
    -o)
      (($# >= 2)) || usage
      out="$2"
      shift 2
      ;;
    -h | --help) usage ;;
    --)
      shift
      sources+=("$@")
      break
      ;;
    -*) usage ;;
    *)
      sources+=("$1")
      shift
      ;;
  esac
done

whole_set=0
if ((${#sources[@]} == 0)); then
  whole_set=1
  shopt -s nullglob
  sources=("$root"/levels/LEVEL*.txt)
  shopt -u nullglob
  if ((${#sources[@]} == 0)); then
    echo "$0: no level sources in $root/levels" >&2
    exit 1
  fi
fi
[[ -n "$out" ]] || out="$root/data"
if [[ ! -d "$out" ]]; then
  echo "$0: $out: no such folder" >&2
  exit 1
fi

failed=0
complain() {
  echo "$1" >&2
  failed=1
}

# Checks one source; on success leaves the 704 cells in $cells.
check_source() {
  local src="$1" size line number starts
  cells=""
  if [[ ! -f "$src" || ! -r "$src" ]]; then
    complain "$src: cannot be read"
    return 1
  fi
  if [[ "$(basename "$src")" != *.txt ]]; then
    complain "$src: a level source is named NAME.txt"
    return 1
  fi
  if (($(tr -d '\0' <"$src" | wc -c) != $(wc -c <"$src"))); then
    complain "$src: NUL bytes in the file"
    return 1
  fi
  if (($(tr -d '\r' <"$src" | wc -c) != $(wc -c <"$src"))); then
    complain "$src: carriage returns in the file (save it with plain line ends)"
    return 1
  fi
  local -a lines all
  mapfile -t all <"$src"
  lines=()
  local comments=0 l key kind kinds
  local -A text=()
  for l in "${all[@]}"; do
    if ((${#lines[@]} == 0)) && [[ "$l" == "#"* ]]; then
      comments=$((comments + ${#l} + 1))
    elif ((${#lines[@]} == 0)) && [[ "$l" =~ ^(name|hint|hint2|needs|chapter):( (.*))?$ ]]; then
      key="${BASH_REMATCH[1]}"
      kinds="${BASH_REMATCH[3]:-}"
      if [[ -n "${text[$key]+set}" ]]; then
        complain "$src: a second \"$key:\" line"
        return 1
      fi
      if [[ ! "$l" =~ ^[[:print:]]*$ ]]; then
        complain "$src: the \"$key:\" line holds a control character"
        return 1
      fi
      text[$key]="$l"
      if [[ "$key" == needs ]]; then
        for kind in $kinds; do
          case " jump reverse life bonus left right double triple grey red " in
            *" $kind "*) ;;
            *)
              complain "$src: needs: \"$kind\" is no kind of stone"
              return 1
              ;;
          esac
        done
      fi
      if [[ "$key" == chapter && ! "$kinds" =~ ^[1-9][0-9]?\ [^\ ] ]]; then
        complain "$src: chapter: a number and a title (\"chapter: 2 Three and always\")"
        return 1
      fi
      comments=$((comments + ${#l} + 1))
    else
      lines+=("$l")
    fi
  done
  tail=""
  for key in name hint hint2 needs chapter; do
    [[ -n "${text[$key]+set}" ]] && tail+="${text[$key]}"$'\n'
  done
  if ((${#lines[@]} != 22)); then
    complain "$src: ${#lines[@]} lines, a level has 22"
    return 1
  fi
  for number in "${!lines[@]}"; do
    line="${lines[$number]}"
    if ((${#line} != 32)); then
      complain "$src: line $((number + 1)): ${#line} characters, a row has 32"
      return 1
    fi
    if [[ ! "$line" =~ ^[.BCDEFGHIJKLMNOP]{32}$ ]]; then
      complain "$src: line $((number + 1)): only \".\" and the letters B to P may stand in a level"
      return 1
    fi
  done
  # 22 rows of 32 and their line ends (the last one may be missing); anything
  # else, a NUL byte for instance, has slipped past the line reader.
  size=$(($(wc -c <"$src") - comments))
  if ((size != 22 * 33 && size != 22 * 33 - 1)); then
    complain "$src: $size bytes, not 22 lines of 32 characters"
    return 1
  fi
  cells="$(printf '%s' "${lines[@]}")"
  starts="${cells//[^IJKL]/}"
  if ((${#starts} != 1)); then
    complain "$src: ${#starts} start cells (I, J, K or L), a level has exactly one"
    return 1
  fi
  return 0
}

declare -A made=()
declare -a targets=() contents=()
for src in "${sources[@]}"; do
  check_source "$src" || continue
  name="$(basename "$src" .txt)"
  if [[ -n "${made[$name]:-}" ]]; then
    complain "$src: a second source for $name.QLV"
    continue
  fi
  made[$name]=1
  targets+=("$out/$name.QLV")
  contents+=("${cells//./ }$tail")
done

if ((whole_set)); then
  count=${#sources[@]}
  for ((n = 1; n <= count; n++)); do
    [[ -f "$root/levels/LEVEL$n.txt" ]] || complain "$root/levels/LEVEL$n.txt: missing, the levels must be numbered 1 to $count"
  done
fi

if ((failed)); then
  echo "$0: nothing written" >&2
  exit 1
fi

# Each file is written beside its place and then moved over it, so that a
# level file is never left half written.
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  temp="$(mktemp "$target.XXXXXX")"
  printf '%s' "${contents[$i]}" >"$temp"
  if (($(wc -c <"$temp") != $(printf '%s' "${contents[$i]}" | wc -c))) || (($(wc -c <"$temp") < 704)); then
    rm -f "$temp"
    echo "$0: $target: could not be written whole" >&2
    exit 1
  fi
  chmod 644 "$temp"
  mv -f "$temp" "$target"
done
