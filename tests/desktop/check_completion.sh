#!/usr/bin/env bash
# Loads the bash completion of hlxdata and hlx202w as bash-completion would
# (the file named after the command) and checks what a few command lines
# complete to, in a folder with a file of each kind. With bash-completion
# installed, again with it loaded first; and when COMPLETION_DIR is an
# installed share/bash-completion/completions, bash-completion must find
# each program's file there by itself, as on the first Tab.
#
# With fish installed, a few lines through the fish completion too.
#
#   check_completion.sh COMPLETION_DIR [FISH_COMPLETION_DIR]
set -uo pipefail
dir=$(cd "$1" && pwd)
fish_dir=${2:+$(cd "$2" && pwd)}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hlx-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch a.dat GRAPH.DAT SN.csv flux.txt chart.png page.pdf notes
mkdir folder

# Each case: the words of the line (the last one being completed, "" for
# an empty word; "=" stands alone as bash splits it), then "->" and the
# completions expected, in any order.
cases=(
  'hlxdata "" -> info averages rewrite import update smooth cycles fetch forecast'
  'hlxdata up -> update'
  'hlxdata -- -> --help --version'
  'hlxdata averages -- -> --interval --lag --stagger --start --yes'
  'hlxdata averages --interval "" -> 28 7 27 81 365'
  'hlxdata averages --lag = "" -> 13 0 40'
  'hlxdata averages --lag 1 -> 13'
  'hlxdata averages --start "" ->'
  'hlxdata averages "" -> a.dat GRAPH.DAT folder'
  'hlxdata rewrite a.dat -o "" -> a.dat GRAPH.DAT SN.csv flux.txt chart.png page.pdf notes folder'
  'hlxdata import --sunspots "" -> SN.csv folder'
  'hlxdata import --flux f -> flux.txt folder'
  'hlxdata forecast a.dat -- -> --months --yes'
  'hlxdata fetch -- -> --sunspots --flux --cache'
  'hlxdata update a.dat --c -> --cache'
  'hlxdata fetch --cache "" -> folder'
  'hlx202w "" -> a.dat GRAPH.DAT folder'
  'hlx202w --p -> --print --page'
  'hlx202w --page "" -> letter a4'
  'hlx202w --print out.pdf --page = a -> a4'
  'hlx202w --render "" -> chart.png folder'
  'hlx202w --export "" -> chart.png page.pdf folder'
  'hlx202w --no -> --no-forecast'
  'hlx202w -- -- -> '
  'hlx202w -- "" -> a.dat GRAPH.DAT folder'
)

run_cases() {
  bash --norc --noprofile -c '
    [ -n "$2" ] && . "$2"
    . "$1/hlxdata" && . "$1/hlx202w" || exit 1
    shift 2
    failures=0
    for case in "$@"; do
      eval "words=(${case%% ->*})"
      want=$(printf "%s\n" ${case#*->} | sort)
      COMP_WORDS=("${words[@]}")
      COMP_CWORD=$((${#words[@]} - 1))
      COMP_LINE="${words[*]}"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      function=$(complete -p "${words[0]}" | sed "s/.*-F \([^ ]*\) .*/\1/")
      "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
      got=$(printf "%s\n" "${COMPREPLY[@]}" | sed "/^$/d" | sort)
      if [ "$got" != "$(printf "%s\n" "$want" | sed "/^$/d")" ]; then
        echo "check_completion: ${case%% ->*}: got [$(echo $got)], want [$(echo $want)]" >&2
        failures=$((failures + 1))
      fi
    done
    exit $((failures > 0))
  ' check "$dir" "$1" "${cases[@]}"
}

status=0
run_cases "" || status=1
bash_completion=/usr/share/bash-completion/bash_completion
if [ -f "$bash_completion" ]; then
  run_cases "$bash_completion" || status=1
  if [[ $dir == */share/bash-completion/completions ]]; then
    for program in hlxdata hlx202w; do
      XDG_DATA_DIRS=${dir%/bash-completion/completions} bash --norc --noprofile -c '
        . "$1" && __load_completion "$2" && complete -p "$2"' check "$bash_completion" "$program" \
        | grep -q -- "-F _$program $program\$" || {
        echo "check_completion: bash-completion does not load $program's completion from $dir" >&2
        status=1
      }
    done
  fi
fi
fish_cases=(
  'hlxdata |averages cycles fetch forecast import info rewrite smooth update'
  'hlxdata averages --|--interval --lag --stagger --start --yes'
  'hlxdata averages --lag |0 13 40'
  'hlxdata fetch --|--cache --flux --sunspots'
  'hlx202w --page |a4 letter'
  'hlx202w --no|--no-forecast'
)
fish_checked=
if [ -n "$fish_dir" ] && command -v fish >/dev/null; then
  fish_checked=" (and ${#fish_cases[@]} in fish)"
  for case in "${fish_cases[@]}"; do
    got=$(fish --no-config -c 'source $argv[1]/hlxdata.fish; source $argv[1]/hlx202w.fish
      complete -C $argv[2] | cut -f1 | sort | string join " "' "$fish_dir" "${case%%|*}")
    [ "$got" = "${case#*|}" ] || {
      echo "check_completion: fish: ${case%%|*}: got [$got], want [${case#*|}]" >&2
      status=1
    }
  done
fi
[ "$status" -eq 0 ] && echo "check_completion: ${#cases[@]} command lines$fish_checked complete as expected"
exit "$status"
