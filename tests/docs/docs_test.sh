#!/usr/bin/env bash
# Usage: docs_test.sh SOURCE_DIR
# The pages of README.md and docs/ as a reader follows them: every relative link and picture
# names a file that exists, every #anchor a heading of its page, and every source file or
# folder that a page names in backticks is in the tree. Fenced code and code spans are text,
# not links.
set -uo pipefail
src=$(cd "$1" && pwd)
cd "$src" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The page's prose: fenced code blocks blanked out, line numbers kept.
prose() { awk '/^[[:space:]]*```/ { fence = !fence; print ""; next } { print fence ? "" : $0 }' "$1"; }

# The anchors of a page's headings, as the usual Markdown renderers make them.
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\} \(.*\)$/\1/p' | tr 'A-Z' 'a-z' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

pages=(README.md docs/*.md)
for page in "${pages[@]}"; do
  dir=$(dirname "$page")
  # Links and pictures: ](target), outside code.
  while IFS=: read -r line target; do
    case $target in http://*|https://*|mailto:*) continue ;; esac
    file=${target%%#*}
    anchor=${target#"$file"}
    anchor=${anchor#\#}
    if [ -n "$file" ]; then
      [ -e "$dir/$file" ] || { fail "$page:$line links to $file, which does not exist"; continue; }
    fi
    if [ -n "$anchor" ]; then
      linked=${file:+$dir/$file}
      linked=${linked:-$page}
      anchors "$linked" | grep -qxF -- "$anchor" || fail "$page:$line links to #$anchor, which is no heading of $linked"
    fi
  done < <(prose "$page" | sed 's/`[^`]*`//g' | grep -noE '\]\([^) ]+\)' | sed -E 's/^([0-9]+):\]\((.*)\)$/\1:\2/')
  # Paths of the source tree named in backticks.
  while IFS=: read -r line path; do
    [ -e "$path" ] || fail "$page:$line names $path, which is not in the tree"
  done < <(prose "$page" | grep -noE '`(common|common_ui|configurator|can_update|tools|tests|bench|packaging|cmake|scripts|docs)/[A-Za-z0-9_./-]*`' \
           | tr -d '`' | grep -vE '\*|<|PATH')
  # Source files named by their name alone: somewhere in the tree.
  while IFS=: read -r line name; do
    [ -n "$(find common common_ui configurator can_update tools tests bench -name "$name" -print -quit)" ] \
      || fail "$page:$line names $name, which is in no folder of the tree"
  done < <(prose "$page" | grep -noE '`[A-Za-z0-9_]+\.(h|cpp)`' | tr -d '`')
done

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the pages' links, anchors and named files are all there"
