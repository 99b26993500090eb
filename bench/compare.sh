#!/usr/bin/env bash
# Times lumvex-search against GNU grep -F (LC_ALL=C) and ripgrep on generated record files, and
# against itself on one worker (-j 1) and the read floor (pread(2) over the same files with as many
# threads as lumvex-search has workers), and prints medians, ratios against the targets, match
# counts and peak memory. The UTF-16 corpus is timed against the UTF-8 one (grep cannot read
# UTF-16; ripgrep transcodes it).
#
#   bench/compare.sh                 RUNS=N bench/compare.sh (default 5 timed runs per tool)
#   BUILD_DIR=... to reuse a configured build tree (default build-bench, configured Release)
#   When Wine and MinGW-w64 are installed, lumvex-search.exe (build-windows/, Release) is also
#   timed under Wine against the Linux lumvex-search on the GBK corpus;
#   WINE_ONLY=1 bench/compare.sh   only that
#   WINDOW_ONLY=1 bench/compare.sh   only the window against lumvex-search on 10,000 small files
#   WINDOW_BUILD_DIR=... for the window's build tree (default build-bench-window, Release, Qt)
#   LIST_ONLY=1 bench/compare.sh     only the keyword lists (500 and 10,000 keywords) on the GBK
#   corpus against one rare keyword, grep -F -f and rg -f
#   RECORDS_ONLY=1 bench/compare.sh  only records against lines: the Excel-like export (GBK,
#   UTF-8, UTF-16; bench/data/excel-like-*, about 2 GiB, made once) searched as a .csv and, the same
#   bytes under a .txt name, as lines, on one worker and on all; then the search for record ends
#   alone on one thread (lumvex-cut-bench)
#   WHOLECELL_ONLY=1 bench/compare.sh   only lumvex-search -x (whole cells) against the same search
#   without it: the rare and the common keyword on the corpora, the 500-keyword list on the GBK,
#   UTF-8 and UTF-16 ones
#
# The data (about 6 GiB in bench/data) is generated once from fixed seeds; it is made again
# only when bench/data/manifest.txt and the files disagree.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
build=${BUILD_DIR:-$root/build-bench}
data=$root/bench/data
out=$root/bench/out
manifest_version="lumvex-bench-data 1"

rare=龚翊骞   # a name, on ~0.01% of the records
common=已冻结 # a status ("frozen"), on ~10% of the records

"$root/scripts/deps.sh" ripgrep time
for tool in grep rg /usr/bin/time iconv od; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 1; }
done

# ---- build -------------------------------------------------------------------------------------
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLUMVEX_BUILD_UI=OFF -DLUMVEX_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target lumvex-search lumvex-bench-data lumvex-read-floor \
  lumvex-list-bench lumvex-cut-bench >/dev/null
lumvex=$build/cli/lumvex-search
floor=$build/bench/lumvex-read-floor
workers=$(nproc)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")

# ---- data --------------------------------------------------------------------------------------
data_ok() {
  [[ -f $data/manifest.txt && $(head -n 1 "$data/manifest.txt") == "$manifest_version" ]] ||
    return 1
  local name size rest
  while read -r name size rest; do
    [[ $name == "#"* || $name == lumvex-bench-data ]] && continue
    [[ -f $data/$name && $(stat -c %s "$data/$name") == "$size" ]] || return 1
  done <"$data/manifest.txt"
}

mkdir -p "$data" "$out"
# The records case reads only its own export.
if [[ -z ${RECORDS_ONLY:-} ]]; then
  if data_ok; then
    echo "data: $data (present, sizes match the manifest)"
    # Data made before the UTF-16 corpus existed: add it alone rather than make everything again.
    if ! grep -q '^corpus-utf16.csv ' "$data/manifest.txt"; then
      echo "data: adding corpus-utf16.csv (about 1.6 GiB) ..."
      "$build/bench/lumvex-bench-data" --utf16-only "$data"
    fi
    if ! grep -q '^excel-gbk.csv ' "$data/manifest.txt"; then
      echo "data: adding excel-gbk.csv (256 MiB) ..."
      "$build/bench/lumvex-bench-data" --excel-only "$data"
    fi
  else
    echo "data: generating into $data (fixed seeds, about 6 GiB) ..."
    "$build/bench/lumvex-bench-data" "$data"
  fi

  # 10,000 small files: the first 100 MiB of the GBK corpus cut at line ends, made once beside the
  # generated data (a folder of its own, so the manifest stays as the generator wrote it).
  small=$data/small-files
  if [[ ! -f $small/complete ]]; then
    echo "data: cutting the first 100 MiB of corpus-gbk.csv into 10,000 files in $small ..."
    tmp=$(mktemp -d "$data/.small-files.XXXXXX")
    head -c 100M "$data/corpus-gbk.csv" >"$tmp/all"
    (cd "$tmp" && split -n l/10000 -d -a 5 --additional-suffix=.csv all part- && rm all)
    touch "$tmp/complete"
    rm -rf "$small"
    mv -T "$tmp" "$small"
  fi
fi

# The files a case reads: its one file, or every small file (in name order).
set_inputs() { # FILE
  if [[ $1 == small-files ]]; then inputs=("$small"/part-*.csv); else inputs=("$data/$1"); fi
}

# Expected number of lines holding a keyword, from the manifest: expected FILE rare|common
expected() {
  local column=4
  [[ $2 == common ]] && column=5
  awk -v f="$1" -v c="$column" '$1 == f { print $c }' "$data/manifest.txt"
}

# ---- keywords in each encoding -----------------------------------------------------------------
gbk_bytes() { printf %s "$1" | iconv -f UTF-8 -t GBK; }
# ripgrep refuses non-UTF-8 bytes in a pattern, even with -F; it takes them as a byte regex.
rg_byte_regex() {
  printf '(?-u)'
  printf %s "$1" | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /\\x/g; s/^/\\x/'
}
declare -A kw_utf8=([rare]=$rare [common]=$common)
declare -A kw_gbk=([rare]=$(gbk_bytes "$rare") [common]=$(gbk_bytes "$common"))
declare -A kw_rgbytes=([rare]=$(rg_byte_regex "${kw_gbk[rare]}")
  [common]=$(rg_byte_regex "${kw_gbk[common]}"))

# ---- the tools ---------------------------------------------------------------------------------
# grep -F compares bytes under the C locale; the others do not look at the locale (lumvex-search
# is told its code page), so the whole run uses it.
export LC_ALL=C

# Sets `cmd` to TOOL's command line for the files in `inputs`, encoding ENC (gbk|utf8|utf16) and
# keyword K (rare|common). Only the matching lines are written (no file names); rg runs with as
# many threads as lumvex-search has workers, and reads a file with a UTF-16 mark as UTF-16 by
# itself.
set_cmd() {
  local enc=$2 k=$3
  case $1 in
    lumvex) cmd=("$lumvex" --encoding GBK -- "${kw_utf8[$k]}" "${inputs[@]}") ;;
    lumvex1) cmd=("$lumvex" --encoding GBK -j 1 -- "${kw_utf8[$k]}" "${inputs[@]}") ;;
    floor) cmd=("$floor" -j "$workers" "${inputs[@]}") ;;
    grep)
      if [[ $enc == gbk ]]; then cmd=(grep -h -F -- "${kw_gbk[$k]}" "${inputs[@]}")
      else cmd=(grep -h -F -- "${kw_utf8[$k]}" "${inputs[@]}"); fi ;;
    rg)
      if [[ $enc == gbk ]]; then
        cmd=(rg --no-mmap -j "$workers" --no-filename -- "${kw_rgbytes[$k]}" "${inputs[@]}")
      else
        cmd=(rg -F --no-mmap -j "$workers" --no-filename -- "${kw_utf8[$k]}" "${inputs[@]}")
      fi ;;
    rggbk)
      cmd=(rg -F --no-mmap -E gbk -j "$workers" --no-filename -- "${kw_utf8[$k]}" "${inputs[@]}") ;;
  esac
}

tools_for() { # ENC
  case $1 in
    gbk) echo "lumvex lumvex1 floor grep rg rggbk" ;;
    utf16) echo "lumvex lumvex1 floor rg" ;;
    *) echo "lumvex lumvex1 floor grep rg" ;;
  esac
}

# The tools' status is 1 when nothing matched; only 2 and above is a failure.
checked() {
  local status=0
  "$@" || status=$?
  ((status < 2)) || { echo "compare.sh: failed ($status): $*" >&2; exit 1; }
}

# Runs `cmd` once, its output into FILE, and prints the wall time in seconds.
timed() { # FILE
  local t0 t1
  t0=$EPOCHREALTIME
  checked "${cmd[@]}" >"$1"
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}

peak_kib() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A med peak
declare -A lumvex_count grep_count same_as_one

# ---- one case: FILE ENC K ------------------------------------------------------------------------
bench_case() {
  local enc=$2 k=$3 key=$1/$3 tool r peer=grep
  local -a tools inputs
  set_inputs "$1"
  read -ra tools <<<"$(tools_for "$enc")"
  # Warm-up, also the peak-memory run. Every tool writes into a regular file: GNU grep stops at
  # the first match when its output is /dev/null.
  for tool in "${tools[@]}"; do
    set_cmd "$tool" "$enc" "$k"
    checked /usr/bin/time -v -o "$out/time.txt" "${cmd[@]}" >"$out/$tool.out"
    peak[$key/$tool]=$(peak_kib "$out/time.txt")
  done
  # Every unit lumvex-search writes ends CR LF; a record may hold lone LFs of its cells.
  lumvex_count[$key]=$(grep -c $'\r$' "$out/lumvex.out" || true)
  # The peer's count: grep's, or ripgrep's where grep cannot read the file.
  [[ $enc == utf16 ]] && peer=rg
  grep_count[$key]=$(tr -cd '\n' <"$out/$peer.out" | wc -c)
  same_as_one[$key]=DIFFERENT
  cmp -s "$out/lumvex.out" "$out/lumvex1.out" && same_as_one[$key]=same
  # Timed runs, the tools taking turns so that a disturbance hits them alike.
  declare -A times=()
  for ((r = 0; r < runs; r++)); do
    for tool in "${tools[@]}"; do
      set_cmd "$tool" "$enc" "$k"
      times[$tool]+="$(timed "$out/$tool.out") "
    done
  done
  for tool in "${tools[@]}"; do
    med[$key/$tool]=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median)
  done
  rm -f "$out"/*.out
  printf '  done: %-16s %-6s (%s)\n' "$1" "$k" "$(date +%T)"
}

# ---- the window on many small files -------------------------------------------------------------
# 10,000 files of 20 GBK records each, cut from the start of the corpus; the window (driven
# offscreen by lumvex-window-run, timed from the click on Search to the end of the run) against
# lumvex-search on the same files. Target: the window within 2x of the command line.
window_case() {
  local wbuild=${WINDOW_BUILD_DIR:-$root/build-bench-window} small=$data/small-20-records
  local r t0 t1 wtimes="" ctimes="" report
  if [[ ! -f $wbuild/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVEX_BUILD_TESTS=OFF \
      >/dev/null
  fi
  cmake --build "$wbuild" --target lumvex-window-run >/dev/null
  # Made in a fresh folder and renamed when complete, so an interrupted run leaves nothing half made.
  if [[ ! -d $small ]]; then
    local making
    making=$(mktemp -d "$data/.small-20-records.XXXXXX")
    head -n 200001 "$data/corpus-gbk.csv" | tail -n 200000 |
      split -l 20 -d -a 5 --additional-suffix=.csv - "$making/part-"
    chmod 755 "$making"
    mv -T "$making" "$small"
  fi
  local -a files=("$small"/part-*.csv)
  checked "$lumvex" --encoding GBK -- "$common" "${files[@]}" >"$out/cli.out"
  LUMVEX_ENCODING=GBK "$wbuild/bench/lumvex-window-run" "$common" "${files[@]}" >/dev/null
  for ((r = 0; r < runs; r++)); do
    t0=$EPOCHREALTIME
    checked "$lumvex" --encoding GBK -- "$common" "${files[@]}" >"$out/cli.out"
    t1=$EPOCHREALTIME
    ctimes+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') "
    report=$(LUMVEX_ENCODING=GBK "$wbuild/bench/lumvex-window-run" "$common" "${files[@]}")
    wtimes+="${report%% *} "
  done
  local found
  found=$(tr -cd '\n' <"$out/cli.out" | wc -c)
  rm -f "$out/cli.out"
  local cm wm
  cm=$(tr ' ' '\n' <<<"$ctimes" | grep . | median)
  wm=$(tr ' ' '\n' <<<"$wtimes" | grep . | median)
  echo
  echo "Many small files: ${#files[@]} files of 20 GBK records, keyword $common, median of $runs runs"
  printf '  lumvex-search %8.3f s   (%s lines found)\n' "$cm" "$found"
  printf '  window        %8.3f s   (%s)\n' "$wm" "${report#* seconds; }"
  printf '  window/lumvex-search %s (target <= 2): %s\n' "$(ratio "$wm" "$cm")" \
    "$(verdict "$(ratio "$wm" "$cm")" "<=" 2)"
}

# ---- lumvex-search.exe under Wine --------------------------------------------------------------
# lumvex-search.exe (Release, cross-built into build-windows/) against the Linux lumvex-search on
# the GBK corpus, alternating, output to a file, the Wine process's start included. The Wine
# server stays up between the runs, as it does on a desktop where Wine is in use. Target: 1.5x.
wine_case() {
  if ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "(no Wine or MinGW-w64: lumvex-search.exe not timed)"
    return
  fi
  local winbuild=$root/build-windows k r side t0 t1 lt wt wr
  if [[ ! -f $winbuild/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$winbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  fi
  cmake --build "$winbuild" --target lumvex-search >/dev/null
  local exe=$winbuild/bin/lumvex-search.exe prefix=$winbuild/wine
  local winfile="Z:${data//\//\\}\\corpus-gbk.csv"
  # The server first, so that it is the persistent one; then one run makes sure the prefix exists.
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true
  WINEPREFIX=$prefix wineserver -p 120 >/dev/null 2>&1 </dev/null || true
  "$root/scripts/wine-run.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
  echo
  echo "lumvex-search.exe under Wine ($(wine --version 2>/dev/null)) against lumvex-search on corpus-gbk.csv," \
    "median of $runs runs"
  printf '%-8s %8s %8s %6s  %s\n' keyword linux wine ratio "(target <= 1.5)"
  for k in rare common; do
    local -A wtimes=([linux]="" [wine]="")
    for ((r = -1; r < runs; r++)); do # run -1 warms up and is not counted
      for side in linux wine; do
        if [[ $side == linux ]]; then
          cmd=("$lumvex" --encoding GBK -- "${kw_utf8[$k]}" "$data/corpus-gbk.csv")
        else
          cmd=("$root/scripts/wine-run.sh" "$prefix" "$exe" --encoding GBK -- "${kw_utf8[$k]}"
            "$winfile")
        fi
        t0=$EPOCHREALTIME
        checked "${cmd[@]}" >"$out/$side.out"
        t1=$EPOCHREALTIME
        ((r < 0)) || wtimes[$side]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') "
      done
      ((r >= 0)) || cmp -s "$out/linux.out" "$out/wine.out" ||
        { echo "compare.sh: lumvex-search.exe wrote other bytes than lumvex-search ($k)" >&2; exit 1; }
    done
    lt=$(tr ' ' '\n' <<<"${wtimes[linux]}" | grep . | median)
    wt=$(tr ' ' '\n' <<<"${wtimes[wine]}" | grep . | median)
    wr=$(ratio "$wt" "$lt")
    printf '%-8s %8.3f %8.3f %6s  %s\n' "$k" "$lt" "$wt" "$wr" "$(verdict "$wr" "<=" 1.5)"
  done
  rm -f "$out"/linux.out "$out"/wine.out
  WINEPREFIX=$prefix wineserver -k || true
}

# ---- keyword lists ------------------------------------------------------------------------------
# Lists on corpus-gbk.csv, against lumvex-search with the one rare keyword: 500 keywords (480 names
# of its records, every k-th of the distinct names in its first 64 MiB so that common and rare
# names alike are in, and 20 names no record holds) and 10,000 (4,000 such names, 3,000 phone
# numbers and 2,800 order numbers of records spread over those 64 MiB, 100 absent names and 100
# absent phone numbers). lumvex-search reads the list as UTF-8 and writes the keywords that found
# nothing (--unmatched); grep -F -f gets the keywords' GBK bytes; rg, which refuses a pattern that
# is not UTF-8, one byte regex a keyword. Targets: the 500 within 2x of the rare keyword, the
# 10,000 within 3x, both faster than grep and rg; 10,000 keywords under 64 MiB of peak memory and
# prepared in under 100 ms. lumvex-search and rg get as many workers as nproc counts, so that
# `taskset -c 0,1 bench/compare.sh` compares them on two cores (the program's own default counts
# every core of the machine, whatever the affinity).
make_lists() { # DIR
  local dir=$1
  head -c 64M "$data/corpus-gbk.csv" |
    awk -F, 'NR > 1 && $1 ~ /^[0-9]+$/ && length($1) == 9 && $4 ~ /^1[0-9]+$/ && length($4) == 11' \
      >"$dir/records"
  # Names that no record holds: a name followed by 某, a character the generator never uses.
  cut -d, -f3 "$dir/records" | sort -u >"$dir/names"
  spread() { # COUNT FILE: COUNT lines taken evenly over FILE
    awk -v n="$1" -v total="$(wc -l <"$2")" 'BEGIN { step = total / n }
      NR > taken * step { print; taken++ } taken == n { exit }' "$2"
  }
  absent_name=$(gbk_bytes 某)
  { spread 480 "$dir/names"; spread 20 "$dir/names" | sed "s/\$/$absent_name/"; } >"$dir/list500.gbk"
  {
    spread 4000 "$dir/names"
    cut -d, -f4 "$dir/records" | awk '!seen[$0]++' >"$dir/phones"
    spread 3000 "$dir/phones"
    cut -d, -f1 "$dir/records" >"$dir/orders"
    spread 2800 "$dir/orders"
    spread 100 "$dir/names" | sed "s/^/$absent_name/"
    # 100 and 10 digits: no phone number begins so, and an order number has 9 digits.
    seq 10000000000 10000000099
  } >"$dir/list10000.gbk"
  local n
  for n in 500 10000; do
    iconv -f GBK -t UTF-8 "$dir/list$n.gbk" >"$dir/list$n.utf8"
    perl -ne 'chomp; print "(?-u)", join("", map { sprintf "\\x%02X", ord } split //), "\n"' \
      "$dir/list$n.gbk" >"$dir/list$n.rg"
  done
  rm -f "$dir/records" "$dir/names" "$dir/phones" "$dir/orders"
}

list_case() {
  local lists=$out/lists corpus=$data/corpus-gbk.csv n tool r
  local -a inputs=("$corpus") tools=(rare list500 list10000 grep500 grep10000 rg500 rg10000)
  mkdir -p "$lists"
  make_lists "$lists"
  list_cmd() { # TOOL
    case $1 in
      rare) cmd=("$lumvex" --encoding GBK -j "$workers" -- "$rare" "$corpus") ;;
      list*) cmd=("$lumvex" --encoding GBK -j "$workers" --unmatched "$lists/unmatched${1#list}.txt"
          -f "$lists/${1}.utf8" "$corpus") ;;
      grep*) cmd=(grep -h -F -f "$lists/list${1#grep}.gbk" "$corpus") ;;
      rg*) cmd=(rg --no-mmap -j "$workers" --no-filename -f "$lists/list${1#rg}.rg" "$corpus") ;;
    esac
  }
  declare -A lmed=() lpeak=() lcount=() ltimes=()
  # Warm-up, also the peak-memory run; lumvex-search's count of keywords that found nothing goes to
  # standard error, kept apart from the output.
  for tool in "${tools[@]}"; do
    list_cmd "$tool"
    checked /usr/bin/time -v -o "$out/time.txt" "${cmd[@]}" >"$out/$tool.out" 2>"$out/$tool.err"
    lpeak[$tool]=$(peak_kib "$out/time.txt")
    lcount[$tool]=$(tr -cd '\n' <"$out/$tool.out" | wc -c)
  done
  for ((r = 0; r < runs; r++)); do
    for tool in "${tools[@]}"; do
      list_cmd "$tool"
      ltimes[$tool]+="$(timed "$out/$tool.out" 2>/dev/null) "
    done
  done
  for tool in "${tools[@]}"; do
    lmed[$tool]=$(tr ' ' '\n' <<<"${ltimes[$tool]}" | grep . | median)
  done
  echo
  echo "Keyword lists on corpus-gbk.csv, median wall time in seconds over $runs runs (output to a file)"
  printf '%-9s %8s %8s %8s | %-18s %-16s %-16s\n' list lumvex "grep -F" rg "lumvex/rare" \
    "lumvex/grep" "lumvex/rg"
  printf '%-9s %8.3f %8s %8s\n' "1 (rare)" "${lmed[rare]}" - -
  local limit lr lg lrg
  for n in 500 10000; do
    limit=2
    [[ $n == 10000 ]] && limit=3
    lr=$(ratio "${lmed[list$n]}" "${lmed[rare]}")
    lg=$(ratio "${lmed[list$n]}" "${lmed[grep$n]}")
    lrg=$(ratio "${lmed[list$n]}" "${lmed[rg$n]}")
    printf '%-9s %8.3f %8.3f %8.3f | %5s (<=%s) %-6s %5s (<1) %-6s %5s (<1) %-6s\n' "$n" \
      "${lmed[list$n]}" "${lmed[grep$n]}" "${lmed[rg$n]}" "$lr" "$limit" \
      "$(verdict "$lr" "<=" "$limit")" "$lg" "$(verdict "$lg" "<" 1)" "$lrg" "$(verdict "$lrg" "<" 1)"
  done
  echo "Lines written (the corpus's records have no inner line breaks) and keywords that found nothing"
  for n in 500 10000; do
    local same=DIFFERENT
    [[ ${lcount[list$n]} == "${lcount[grep$n]}" && ${lcount[grep$n]} == "${lcount[rg$n]}" ]] &&
      same=same
    printf '%-9s lumvex %9s  grep %9s  rg %9s  %-9s  unmatched file: %s lines; %s\n' "$n" \
      "${lcount[list$n]}" "${lcount[grep$n]}" "${lcount[rg$n]}" "$same" \
      "$(tr -cd '\n' <"$lists/unmatched$n.txt" | wc -c)" "$(head -c 60 "$out/list$n.err")"
  done
  echo "Peak memory (MiB): rare $(mib "${lpeak[rare]}");" \
    "500: lumvex $(mib "${lpeak[list500]}"), grep $(mib "${lpeak[grep500]}"), rg $(mib "${lpeak[rg500]}");" \
    "10,000: lumvex $(mib "${lpeak[list10000]}"), grep $(mib "${lpeak[grep10000]}")," \
    "rg $(mib "${lpeak[rg10000]}")  lumvex 10,000 < 64 MiB: $(verdict "$(mib "${lpeak[list10000]}")" "<" 64)"
  echo "Preparing 10,000 keywords (in-process, lumvex-list-bench; target < 100 ms):"
  "$build/bench/lumvex-list-bench" "$lists/list10000.utf8" "$workers" "$((runs < 5 ? 5 : runs))"
  : >"$out/empty.csv"
  list_cmd list10000
  cmd[-1]=$out/empty.csv
  echo "lumvex-search -f with 10,000 keywords on an empty file, the whole program: $(timed "$out/list10000.out" 2>/dev/null) s"
  rm -f "$out"/*.out "$out"/*.err "$out/empty.csv"
}

# ---- records against lines -----------------------------------------------------------------------
# The Excel-like export in three encodings, each searched as records (.csv) and as lines (a .txt
# hard link to the same bytes), on one worker and on all, rare and common keyword, the tools taking
# turns run by run. Targets: records within 1.3x of lines on one worker, 1.15x on all.
records_case() {
  local like=$data/excel-like enc k r side ext
  local -a encs=(gbk utf8 utf16)
  local ok=1 e
  if [[ -f $like/excel-like.txt ]]; then
    for e in "${encs[@]}"; do
      [[ $(stat -c %s "$like/excel-like-$e.csv" 2>/dev/null) == \
        "$(awk -v f="excel-like-$e.csv" '$1 == f { print $2 }' "$like/excel-like.txt")" ]] || ok=0
    done
  else
    ok=0
  fi
  if ((ok == 0)); then
    echo "data: generating the Excel-like export into $like (fixed seed, about 2 GiB) ..."
    mkdir -p "$like"
    "$build/bench/lumvex-bench-data" --excel-like "$like"
  fi
  for e in "${encs[@]}"; do ln -f "$like/excel-like-$e.csv" "$like/excel-like-$e.txt"; done
  cat "$like"/excel-like-*.csv >/dev/null
  echo
  echo "Records against lines on the Excel-like export ($(nproc) processors), median wall time in" \
    "seconds over $runs runs, output to a file"
  printf '%-6s %-6s | %8s %8s %8s %6s | %8s %8s %8s %6s | %s\n' file keyword "csv -j1" "txt -j1" \
    "floor" ratio "csv -jN" "txt -jN" "floor" ratio "records / lines written"
  for e in "${encs[@]}"; do
    for k in rare common; do
      declare -A rtimes=()
      for ((r = -1; r < runs; r++)); do # run -1 warms up and is not counted
        for side in csv1 txt1 floor1 csvN txtN floorN; do
          ext=${side%?}
          case $side in
            floor1) cmd=("$floor" -j 1 "$like/excel-like-$e.csv") ;;
            floorN) cmd=("$floor" -j "$workers" "$like/excel-like-$e.csv") ;;
            *1) cmd=("$lumvex" --encoding GBK -j 1 -- "${kw_utf8[$k]}" "$like/excel-like-$e.$ext") ;;
            *) cmd=("$lumvex" --encoding GBK -j "$workers" -- "${kw_utf8[$k]}" "$like/excel-like-$e.$ext") ;;
          esac
          if ((r < 0)); then
            checked "${cmd[@]}" >"$out/$side.out"
          else
            rtimes[$side]+="$(timed "$out/$side.out") "
          fi
        done
      done
      cmp -s "$out/csv1.out" "$out/csvN.out" || { echo "compare.sh: records differ on one worker and on all ($e $k)" >&2; exit 1; }
      local -A m=()
      for side in csv1 txt1 floor1 csvN txtN floorN; do
        m[$side]=$(tr ' ' '\n' <<<"${rtimes[$side]}" | grep . | median)
      done
      local r1 rn
      r1=$(ratio "${m[csv1]}" "${m[txt1]}")
      rn=$(ratio "${m[csvN]}" "${m[txtN]}")
      printf '%-6s %-6s | %8.3f %8.3f %8.3f %6s | %8.3f %8.3f %8.3f %6s | %s / %s (expected %s records)  %s %s\n' \
        "$e" "$k" "${m[csv1]}" "${m[txt1]}" "${m[floor1]}" "$r1" "${m[csvN]}" "${m[txtN]}" \
        "${m[floorN]}" "$rn" "$(grep -c $'\r$' "$out/csv1.out" || true)" \
        "$(grep -c $'\r$' "$out/txt1.out" || true)" \
        "$(awk -v f="excel-like-$e.csv" -v c=$([[ $k == common ]] && echo 5 || echo 4) '$1 == f { print $c }' "$like/excel-like.txt")" \
        "$(verdict "$r1" "<=" 1.3)" "$(verdict "$rn" "<=" 1.15)"
      rm -f "$out"/*.out
    done
  done
  echo "(ratio: records/lines, targets <= 1.3 on one worker and <= 1.15 on all; the floor is pread(2)"
  echo " of the file with as many threads; UTF-16 records are written as UTF-8)"
  echo
  echo "The search for record ends alone on one thread, 256 MiB read in windows of 256 KiB, only the"
  echo "cutting timed (lumvex-cut-bench):"
  for e in "${encs[@]}"; do "$build/bench/lumvex-cut-bench" "$like/excel-like-$e.csv" 256 5; done
}

# ---- whole cells ---------------------------------------------------------------------------------
# lumvex-search -x against the same search without it, the two taking turns run by run, output to a
# file: the search for the keyword's bytes finds the candidates and only their cells are looked at,
# so -x should cost little. Target: within 1.2x. The records written differ (-x writes only those
# with the keyword as a whole cell), so both counts are printed.
wholecell_case() {
  local lists=$out/lists c f k r side n
  mkdir -p "$lists"
  make_lists "$lists"
  # FILE KEYWORD WORKERS: on every core, and on one, where the confirmation's cost shows whole.
  local -a wcases=(
    "corpus-gbk.csv rare $workers" "corpus-gbk.csv common $workers"
    "corpus-utf8.csv rare $workers" "corpus-utf8.csv common $workers"
    "corpus-utf16.csv rare $workers" "excel-gbk.csv rare $workers" "excel-gbk.csv common $workers"
    "longlines.txt rare $workers" "corpus-gbk.csv list500 $workers"
    "corpus-utf8.csv list500 $workers" "corpus-utf16.csv list500 $workers"
    "corpus-gbk.csv rare 1" "corpus-gbk.csv common 1" "corpus-gbk.csv list500 1"
    "corpus-utf16.csv list500 1" "excel-gbk.csv common 1"
  )
  local jobs
  echo
  echo "Whole cells: lumvex-search -x against the same search without it," \
    "median wall time in seconds over $runs runs, runs taking turns"
  printf '%-16s %-8s %3s %8s %8s %6s %-12s %10s %10s\n' file keyword -j plain "-x" ratio \
    "(<= 1.2)" "plain rows" "-x rows"
  for c in "${wcases[@]}"; do
    read -r f k jobs <<<"$c"
    local -a search
    if [[ $k == list500 ]]; then
      search=(-f "$lists/list500.utf8")
    else
      search=(-- "${kw_utf8[$k]}")
    fi
    local -A wtimes=([plain]="" [x]="") wrows=()
    for ((r = -1; r < runs; r++)); do # run -1 warms up and counts the rows
      for side in plain x; do
        cmd=("$lumvex" --encoding GBK -j "$jobs")
        [[ $side == x ]] && cmd+=(-x)
        cmd+=("${search[@]}" "$data/$f")
        if ((r < 0)); then
          checked "${cmd[@]}" >"$out/wc-$side.out" 2>/dev/null
          wrows[$side]=$(grep -c $'\r$' "$out/wc-$side.out" || true)
        else
          wtimes[$side]+="$(timed "$out/wc-$side.out" 2>/dev/null) "
        fi
      done
    done
    local pm xm wr
    pm=$(tr ' ' '\n' <<<"${wtimes[plain]}" | grep . | median)
    xm=$(tr ' ' '\n' <<<"${wtimes[x]}" | grep . | median)
    wr=$(ratio "$xm" "$pm")
    printf '%-16s %-8s %3s %8.3f %8.3f %6s %-12s %10s %10s\n' "$f" "$k" "$jobs" "$pm" "$xm" "$wr" \
      "$(verdict "$wr" "<=" 1.2)" "${wrows[plain]}" "${wrows[x]}"
  done
  rm -f "$out"/wc-*.out
}

mib() { [[ -n ${1:-} ]] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || echo -; }

verdict() { # VALUE OP LIMIT
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<") ? v < l : (op == "<=") ? v <= l : v >= l;
    printf "%s", ok ? "ok" : "MISSED" }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

if [[ -n ${WINDOW_ONLY:-} ]]; then
  window_case
  exit 0
fi
if [[ -n ${WINE_ONLY:-} ]]; then
  wine_case
  exit 0
fi
if [[ -n ${LIST_ONLY:-} ]]; then
  list_case
  exit 0
fi
if [[ -n ${RECORDS_ONLY:-} ]]; then
  records_case
  exit 0
fi
if [[ -n ${WHOLECELL_ONLY:-} ]]; then
  wholecell_case
  exit 0
fi

# ---- run ---------------------------------------------------------------------------------------
cases=(
  "corpus-gbk.csv gbk rare" "corpus-gbk.csv gbk common"
  "corpus-utf8.csv utf8 rare" "corpus-utf8.csv utf8 common"
  "corpus-utf16.csv utf16 rare" "corpus-utf16.csv utf16 common"
  "longlines.txt gbk rare" "longlines.txt gbk common"
  "small-files gbk rare" "small-files gbk common"
  "excel-gbk.csv gbk rare" "excel-gbk.csv gbk common"
)
echo "lumvex-search: $lumvex ($build_type); grep: $(grep --version | sed -n 1p);" \
  "rg: $(rg --version | sed -n 1p)"
echo "machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo);" \
  "runs per tool: $runs; page cache warmed by one untimed run per tool"
echo "lumvex-search workers, read-floor threads and rg threads: $workers"
echo "reading the files once into the page cache ..."
cat "$data"/corpus-gbk.csv "$data"/corpus-utf8.csv "$data"/corpus-utf16.csv "$data"/longlines.txt \
  "$data"/excel-gbk.csv "$small"/* >/dev/null
for c in "${cases[@]}"; do
  # shellcheck disable=SC2086
  bench_case $c
done

# The 2 GiB file without a line end: one line, matching near its end, so it is tested and then
# copied whole. Its output (2 GiB) goes through a pipe to cat for every tool alike.
noeol_peak() { # TOOL
  local -a inputs=("$data/noeol.bin")
  set_cmd "$1" gbk rare
  checked /usr/bin/time -v -o "$out/time.txt" "${cmd[@]}" | cat >/dev/null
  peak[noeol/$1]=$(peak_kib "$out/time.txt")
  elapsed[noeol/$1]=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$out/time.txt")
}
declare -A elapsed
for tool in lumvex grep rg; do noeol_peak "$tool"; done

# The UTF-16 corpus against the UTF-8 one for lumvex-search alone, the two taking turns run by
# run, so that a disturbance from other work on the machine hits both alike.
declare -A paired
for k in rare common; do
  declare -A pair_times=()
  for ((r = 0; r < runs; r++)); do
    for f in corpus-utf8.csv corpus-utf16.csv; do
      inputs=("$data/$f")
      set_cmd lumvex utf8 "$k"
      pair_times[$f]+="$(timed "$out/lumvex.out") "
    done
  done
  for f in corpus-utf8.csv corpus-utf16.csv; do
    paired[$f/$k]=$(tr ' ' '\n' <<<"${pair_times[$f]}" | grep . | median)
  done
done
rm -f "$out"/*.out

# ---- report ------------------------------------------------------------------------------------

echo
echo "Median wall time in seconds over $runs runs (output to a file for every tool)"
printf '%-16s %-6s %8s %8s %8s %9s | %-17s %-19s\n' file keyword lumvex "grep -F" "rg" \
  "rg -E gbk" "lumvex/grep (<=0.8)" "rg-gbk/lumvex (>=5)"
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  l=${med[$key/lumvex]} g=- rgt=${med[$key/rg]} rgg=- lg=- lg_verdict=
  [[ -n ${med[$key/rggbk]:-} ]] && rgg=$(printf '%.3f' "${med[$key/rggbk]}")
  if [[ -n ${med[$key/grep]:-} ]]; then
    g=$(printf '%.3f' "${med[$key/grep]}")
    lg=$(ratio "$l" "$g")
    lg_verdict=$(verdict "$lg" "<=" 0.8)
    # The 0.8 target is the big files'; on 10,000 small files opening each one is most of the
    # time, and there the read floor itself is close to grep's time.
    [[ $f == small-files ]] && lg_verdict="(no target)"
  fi
  line=$(printf '%-16s %-6s %8.3f %8s %8.3f %9s | %5s %-13s' "$f" "$k" "$l" "$g" "$rgt" \
    "$rgg" "$lg" "$lg_verdict")
  if [[ $rgg != - ]]; then
    rl=$(ratio "$rgg" "$l")
    verdict_rg=$(verdict "$rl" ">=" 5)
    [[ $f == corpus-gbk.csv ]] || verdict_rg="(no target)"
    line+=$(printf ' %5s %s' "$rl" "$verdict_rg")
  else
    line+="     -"
  fi
  echo "$line"
done
echo "(rg on GBK files: the keyword's GBK bytes as the byte regex (?-u)\\xHH..., since rg -F"
echo " rejects a pattern that is not UTF-8; rg -E gbk: the UTF-8 keyword, files transcoded.)"
echo
echo "lumvex-search on the UTF-16 corpus against the UTF-8 corpus, runs taking turns (median of $runs)"
for k in rare common; do
  u16=$(ratio "${paired[corpus-utf16.csv/$k]}" "${paired[corpus-utf8.csv/$k]}")
  printf '%-6s keyword: UTF-8 %.3f s, UTF-16 %.3f s, ratio %s (<= 1.5) %s\n' "$k" \
    "${paired[corpus-utf8.csv/$k]}" "${paired[corpus-utf16.csv/$k]}" "$u16" "$(verdict "$u16" "<=" 1.5)"
done

# Targets of the parallel scan: on the GBK corpus's rare keyword within 1.25x of the read floor
# and at most 0.6x of grep -F and of rg; on the small files no slower than rg; nowhere slower
# than one worker.
echo
echo "lumvex-search ($workers workers) against the read floor ($workers threads), grep, rg and"
echo "itself on one worker (-j 1), median wall time in seconds and ratios"
printf '%-16s %-6s %8s %8s %8s | %-16s %-16s %-16s %-16s\n' file keyword lumvex "-j 1" floor \
  "lumvex/floor" "lumvex/grep" "lumvex/rg" "lumvex/-j 1"
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  l=${med[$key/lumvex]}
  lf=$(ratio "$l" "${med[$key/floor]}")
  lg=-
  [[ -n ${med[$key/grep]:-} ]] && lg=$(ratio "$l" "${med[$key/grep]}")
  lr=$(ratio "$l" "${med[$key/rg]}")
  l1=$(ratio "$l" "${med[$key/lumvex1]}")
  vf="" vg="" vr=""
  if [[ $f == corpus-gbk.csv && $k == rare ]]; then
    vf=$(verdict "$lf" "<=" 1.25) vg=$(verdict "$lg" "<=" 0.6) vr=$(verdict "$lr" "<=" 0.6)
  elif [[ $f == small-files ]]; then
    vr=$(verdict "$lr" "<=" 1)
  fi
  printf '%-16s %-6s %8.3f %8.3f %8.3f | %5s %-10s %5s %-10s %5s %-10s %5s %-10s\n' "$f" "$k" \
    "$l" "${med[$key/lumvex1]}" "${med[$key/floor]}" "$lf" "$vf" "$lg" "$vg" "$lr" "$vr" "$l1" \
    "$(verdict "$l1" "<=" 1)"
done
echo "(targets: lumvex/floor <= 1.25, lumvex/grep and lumvex/rg <= 0.6 on corpus-gbk.csv rare;"
echo " lumvex/rg <= 1 on the small files; lumvex/-j 1 <= 1 everywhere)"

echo
echo "Matching lines: lumvex-search (lines or records written) / grep (rg on UTF-16) / generator's count (the"
echo "peer's for the small files); the last column compares lumvex-search's output with its output"
echo "on one worker"
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  want=$(expected "$f" "$k")
  [[ -n $want ]] || want=${grep_count[$key]}
  same=$([[ ${lumvex_count[$key]} == "${grep_count[$key]}" && ${grep_count[$key]} == "$want" ]] &&
    echo same || echo DIFFERENT)
  printf '%-16s %-6s %9s %9s %9s  %-9s %s\n' "$f" "$k" "${lumvex_count[$key]}" \
    "${grep_count[$key]}" "$want" "$same" "-j 1: ${same_as_one[$key]}"
done

echo
echo "Peak memory (maximum resident set, MiB, from /usr/bin/time -v)"
printf '%-16s %-6s %8s %8s %8s %9s\n' file keyword lumvex "grep -F" rg "rg -E gbk"
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  printf '%-16s %-6s %8s %8s %8s %9s\n' "$f" "$k" "$(mib "${peak[$key/lumvex]}")" \
    "$(mib "${peak[$key/grep]:-}")" "$(mib "${peak[$key/rg]}")" "$(mib "${peak[$key/rggbk]:-}")"
done
printf '%-16s %-6s %8s %8s %8s %9s   lumvex target < 32 MiB: %s\n' noeol.bin rare \
  "$(mib "${peak[noeol/lumvex]}")" "$(mib "${peak[noeol/grep]}")" "$(mib "${peak[noeol/rg]}")" - \
  "$(verdict "$(mib "${peak[noeol/lumvex]}")" "<" 32)"
echo "noeol.bin (2 GiB, one line, matched at its end; output piped to cat), one run each," \
  "wall time: lumvex ${elapsed[noeol/lumvex]}, grep ${elapsed[noeol/grep]}, rg ${elapsed[noeol/rg]}"

window_case
list_case
records_case
wholecell_case
wine_case
