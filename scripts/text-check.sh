#!/usr/bin/env bash
# Compares the simulated Word's main story text with LibreOffice's plain-text
# export of the same .docx, on a corpus: every paragraph, cell and row the
# simulated Word reads against what LibreOffice writes out. Both sides are
# cut into lines at paragraph, cell and row ends, blanks trimmed and empty
# lines left out (LibreOffice writes a table cell's end as a line end and
# no row ends), list bullets dropped. Known differences of the reference:
# LibreOffice writes tracked deletions' text (Word's Range.Text here leaves
# it out) and no text for equations.
#
#   scripts/text-check.sh [CORPUS_FOLDER] [BUILD_FOLDER]
# defaults: tests/platform/office/fixtures/corpus and build. Needs
# `bash scripts/install-deps.sh --layout-check` and the storytext target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-$root/tests/platform/office/fixtures/corpus}
build=${2:-$root/build}
tool=$build/bin/storytext
[ -x "$tool" ] || tool=$build/tools/storytext/storytext
[ -x "$tool" ] || { echo "text-check: build the storytext target first ($build)" >&2; exit 1; }
soffice=$(command -v soffice || true)
[ -n "$soffice" ] || { echo "text-check: run scripts/install-deps.sh --layout-check first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One LibreOffice start for the whole corpus: each start costs seconds.
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to txt:Text --outdir "$work" \
  "$corpus"/*.docx >/dev/null 2>&1 || echo "text-check: LibreOffice failed on part of the corpus" >&2
for docx in "$corpus"/*.docx; do
  name=$(basename "$docx" .docx)
  [ -f "$work/$name.txt" ] || : > "$work/$name.txt"
  "$tool" "$docx" > "$work/$name.sim" 2> "$work/$name.err" || echo "text-check: the simulated Word could not read $name: $(cat "$work/$name.err")" >&2
done

/usr/bin/python3 - "$corpus" "$work" <<'PY'
import difflib, os, re, sys
corpus, work = sys.argv[1], sys.argv[2]
# Word's marks and the characters that stand for objects (pictures, note
# and comment references) have no text of their own in LibreOffice's export.
marks = re.compile(r"[\r\n\x07\x0b\x0c]+")
objects = re.compile(r"[\x01\x02\x05\ufeff]")
blank = re.compile(r"[\s\u00a0\u3000]+")
# LibreOffice writes a list paragraph's bullet before its text; Word's text
# has no list labels (Symbol-font bullets land in the private use area).
bullet = re.compile(r"^[\u2022\u25cf\u00b7\ue000-\uf8ff]\s*")

def lines(text):
    out = []
    for piece in marks.split(objects.sub("", text)):
        piece = bullet.sub("", blank.sub(" ", piece).strip())
        if piece:
            out.append(piece)
    return out

same_docs = total_docs = agree_lines = all_lines = 0
for name in sorted(f[:-5] for f in os.listdir(corpus) if f.endswith(".docx")):
    total_docs += 1
    sim = lines(open(os.path.join(work, name + ".sim"), encoding="utf-8", newline="").read())
    lo = lines(open(os.path.join(work, name + ".txt"), encoding="utf-8-sig", errors="replace", newline="").read())
    matcher = difflib.SequenceMatcher(None, sim, lo, autojunk=False)
    matched = sum(block.size for block in matcher.get_matching_blocks())
    longest = max(len(sim), len(lo))
    same = sim == lo
    same_docs += same
    agree_lines += matched
    all_lines += longest
    print("%-18s simulated %4d lines, LibreOffice %4d; agreeing %4d (%5.1f%%)  %s"
          % (name, len(sim), len(lo), matched, 100.0 * matched / longest if longest else 100.0,
             "same" if same else "DIFFERENT"))
    if not same:
        shown = 0
        for tag, i1, i2, j1, j2 in matcher.get_opcodes():
            if tag == "equal":
                continue
            for k in range(max(i2 - i1, j2 - j1)):
                a = sim[i1 + k] if i1 + k < i2 else "-"
                b = lo[j1 + k] if j1 + k < j2 else "-"
                print("      simulated %-40.40s LibreOffice %.40s" % (a, b))
                shown += 1
                if shown >= 8:
                    break
            if shown >= 8:
                break
print("agreement: %d of %d documents the same; %d of %d lines (%.1f%%)"
      % (same_docs, total_docs, agree_lines, all_lines, 100.0 * agree_lines / all_lines if all_lines else 100.0))
PY
