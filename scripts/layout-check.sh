#!/usr/bin/env bash
# Compares the simulated Word's pages with LibreOffice's on a corpus of .docx
# files: the page count and the first characters of text on every page, read
# row by row from the top.
# Stamps nothing. LibreOffice renders every face as the simulated hosts do
# (WenQuanYi Micro Hei), so what differs is the layout, not the fonts.
#
#   scripts/layout-check.sh [CORPUS_FOLDER] [BUILD_FOLDER]
# defaults: tests/platform/office/fixtures/corpus and build. Needs
# scripts/install-layout-check-deps.sh. --record writes LibreOffice's answers
# to CORPUS_FOLDER/libreoffice-pages.txt (the tests' fixture).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record=0
args=()
for a in "$@"; do
  if [ "$a" = "--record" ]; then record=1; else args+=("$a"); fi
done
corpus=${args[0]:-$root/tests/platform/office/fixtures/corpus}
build=${args[1]:-$root/build}
tool=$build/bin/pagestarts
[ -x "$tool" ] || tool=$build/tools/pagestarts/pagestarts
[ -x "$tool" ] || { echo "layout-check: build the pagestarts target first ($build)" >&2; exit 1; }
soffice=$(command -v soffice || true)
[ -n "$soffice" ] && command -v pdftotext >/dev/null ||
  { echo "layout-check: run scripts/install-layout-check-deps.sh first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LibreOffice asks fontconfig only for faces it does not find installed: a
# document asking for an installed face (DejaVu, Liberation) would keep it.
# So LibreOffice sees no face but WenQuanYi Micro Hei.
wqy=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
cat > "$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$(dirname "$wqy")</dir>
  <cachedir>$work/fontcache</cachedir>
  <match target="pattern">
    <edit name="family" mode="assign" binding="strong"><string>WenQuanYi Micro Hei</string></edit>
  </match>
</fontconfig>
CONF
export FONTCONFIG_FILE=$work/fonts.conf

# One LibreOffice start for the whole corpus: each start costs seconds.
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work" \
  "$corpus"/*.docx >/dev/null 2>&1 || echo "layout-check: LibreOffice failed on part of the corpus" >&2
for docx in "$corpus"/*.docx; do
  name=$(basename "$docx" .docx)
  # -layout: each page's text row by row from the top, as pagestarts reads
  # its pages; pdftotext's default order reads a table column by column.
  if [ -f "$work/$name.pdf" ]; then pdftotext -layout -enc UTF-8 "$work/$name.pdf" "$work/$name.lo.txt"; else : > "$work/$name.lo.txt"; fi
  "$tool" "$docx" > "$work/$name.sim.txt" || echo "layout-check: the simulated Word could not lay out $name" >&2
done

/usr/bin/python3 - "$corpus" "$work" "$record" <<'PY'
import os, re, sys
corpus, work, record = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
# Blanks, and list bullets (Word's Symbol-font bullets land in the private use area).
blank = re.compile(r"[\s\u00a0\u3000\u2022\u25cf\u00b7\ue000-\uf8ff]+")
agree = total = 0
recorded = []
for name in sorted(f[:-5] for f in os.listdir(corpus) if f.endswith(".docx")):
    total += 1
    lo_pages = open(os.path.join(work, name + ".lo.txt"), encoding="utf-8").read().split("\f")
    if lo_pages and not lo_pages[-1].strip():
        lo_pages = lo_pages[:-1]
    lo_pages = lo_pages or [""]
    sim = [l.rstrip("\n").split("\t", 1) for l in open(os.path.join(work, name + ".sim.txt"), encoding="utf-8")]
    sim = [(s[1] if len(s) > 1 else "") for s in sim]
    lo_text = [blank.sub("", p) for p in lo_pages]
    recorded.append("%s\t%d\t%s" % (name, len(lo_text), "\t".join(t[:60] for t in lo_text)))
    # A page agrees when LibreOffice's page begins with its first text,
    # once the header's text (what every page begins with) is left out.
    header = os.path.commonprefix(lo_text) if len(lo_text) > 1 else ""
    header = header if len(header) >= 8 else ""  # pages that only happen to begin alike
    body = [t[len(header):] for t in lo_text]
    starts = sum(1 for i, s in enumerate(sim) if i < len(body) and body[i].startswith(s))
    same = len(sim) == len(lo_text) and starts == len(sim)
    agree += same
    print("%-14s simulated %3d pages, LibreOffice %3d; page starts agreeing %3d of %3d  %s"
          % (name, len(sim), len(lo_text), starts, max(len(sim), len(lo_text)), "same" if same else "DIFFERENT"))
    if not same:
        for i in range(max(len(sim), len(lo_text))):
            a = sim[i] if i < len(sim) else "-"
            b = body[i][:24] if i < len(body) else "-"
            mark = "" if i < len(sim) and i < len(body) and body[i].startswith(a) else "  <--"
            print("      page %3d: simulated %-14s LibreOffice %s%s" % (i + 1, a, b, mark))
print("agreement: %d of %d documents have the same pages" % (agree, total))
if record:
    with open(os.path.join(corpus, "libreoffice-pages.txt"), "w", encoding="utf-8") as f:
        f.write("# document, LibreOffice's page count, the first 60 characters of each page (blanks and bullets left out)\n")
        f.write("\n".join(recorded) + "\n")
PY
