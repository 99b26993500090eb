#!/usr/bin/env bash
# Times the search of Excel workbooks: a million records like those of corpus-gbk.csv saved as
# .xlsx by XlsxWriter (shared strings), and the same re-saved by LibreOffice, as users' files often
# are (bench/make-workbook.py; made once into bench/data). For each it prints
#   - inflating the sheet parts alone, the floor (one deflate stream cannot be split), and the
#     workbook reader's MB/s of sheet XML on one worker and its peak memory, then the shared
#     strings' inflate alone and the parses alone, the reading thread's floor
#     (lumvex-workbook-bench);
#   - lumvex-search's search of it (target: within 2x of the inflate) and its peak memory
#     (target: < 128 MiB);
#   - soffice --headless --convert-to csv on the same file (target: lumvex-search at most 1/20);
# then lumvex-search on several copies at once on all cores (one worker a workbook).
#
#   bench/workbook.sh      RUNS=N (default 3) timed runs; BUILD_DIR=... (default build-bench)
#   SOFFICE=0 skips LibreOffice's conversion (minutes on a million rows)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
build=${BUILD_DIR:-$root/build-bench}
data=$root/bench/data
keyword=龚翊骞 # a rare name
export LUMVEX_ENCODING=GBK

"$root/scripts/deps.sh" python3-xlsxwriter libreoffice-calc-nogui time
mkdir -p "$data"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLUMVEX_BUILD_UI=OFF -DLUMVEX_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target lumvex-search lumvex-workbook-bench >/dev/null
lumvex=$build/cli/lumvex-search
bench=$build/bench/lumvex-workbook-bench

[[ -f $data/corpus-xlsxwriter.xlsx ]] ||
  /usr/bin/python3 "$root/bench/make-workbook.py" "$data/corpus-xlsxwriter.xlsx"
[[ -f $data/corpus-libreoffice.xlsx ]] ||
  /usr/bin/python3 "$root/bench/make-workbook.py" "$data/corpus-libreoffice.xlsx" --libreoffice

# The best wall time of RUNS runs of a command, in seconds.
best_of() {
  local best="" t
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || [[ $? == 1 ]]
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [[ -z $best ]] || (($(echo "$t < $best" | bc))); then best=$t; fi
  done
  echo "$best"
}

# The peak resident memory of a command, in KiB (a search that matched nothing ends with 1).
peak_kib() {
  { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -n 1
}

for name in xlsxwriter libreoffice; do
  file=$data/corpus-$name.xlsx
  echo "== $name: $(du -h "$file" | cut -f1) ($file)"
  report=$("$bench" "$file" "$runs" 1)
  echo "$report"
  inflate=$(awk '/^inflate sheets/ {print $3}' <<<"$report")
  search=$(best_of "$lumvex" -j 1 "$keyword" "$file")
  matches=$("$lumvex" -j 1 "$keyword" "$file" | grep -c . || true)
  memory=$(peak_kib "$lumvex" -j 1 "$keyword" "$file")
  printf 'lumvex-search -j 1: %.3f s, %s records matched, peak %d MiB; %.2fx the inflate (target: at most 2x, < 128 MiB)\n' \
    "$search" "$matches" $((memory / 1024)) "$(echo "$search / $inflate" | bc -l)"
  if [[ ${SOFFICE:-1} != 0 ]]; then
    work=$(mktemp -d)
    start=$(date +%s.%N)
    HOME=$work soffice --headless --convert-to csv --outdir "$work" "$file" >/dev/null 2>&1
    end=$(date +%s.%N)
    convert=$(echo "$end - $start" | bc)
    rm -rf "$work"
    printf 'soffice --convert-to csv: %.1f s; lumvex-search takes 1/%.0f of it (target: at most 1/20)\n' \
      "$convert" "$(echo "$convert / $search" | bc -l)"
  fi
done

# Several workbooks on all cores: one worker each, as many workbooks as cores.
cores=$(nproc)
copies=$data/copies
mkdir -p "$copies"
for ((i = 0; i < cores; i++)); do
  [[ -e $copies/$i.xlsx ]] || ln "$data/corpus-xlsxwriter.xlsx" "$copies/$i.xlsx" 2>/dev/null ||
    cp "$data/corpus-xlsxwriter.xlsx" "$copies/$i.xlsx"
done
one=$(best_of "$lumvex" -j 1 "$keyword" "$copies/0.xlsx")
all=$(best_of "$lumvex" "$keyword" "$copies")
memory=$(peak_kib "$lumvex" "$keyword" "$copies")
printf '%d workbooks on %d workers: %.3f s (one alone %.3f s: %.1fx the work in %.2fx the time), peak %d MiB\n' \
  "$cores" "$cores" "$all" "$one" "$cores" "$(echo "$all / $one" | bc -l)" $((memory / 1024))
