#!/usr/bin/env bash
# Times lumvex-search on one worker (-j 1) and on all (as many as this process may run on) against
# the read floor (pread(2) over the same files with as many threads), the write floor (the read
# floor plus dd copying lumvex-search's result into a file on the same disk), GNU grep -F
# (LC_ALL=C), ripgrep (-j N --no-mmap, no file names) and ugrep (-J N), on generated record files,
# and prints one table of medians and ratios, then the targets and whether they hold, match counts
# and peak memory. The processor count (the machine's and this process's affinity) heads it.
#
#   bench/compare.sh                 RUNS=N bench/compare.sh (default 5 timed runs per tool)
#   taskset -c 0,1 bench/compare.sh  the same on two cores (every tool gets nproc's count)
#   BUILD_DIR=... to reuse a configured build tree (default build-bench, configured Release)
#   When Wine and MinGW-w64 are installed, lumvex-search.exe (build-windows/, Release) is also
#   timed under Wine with -j 1, 2, 4 and its default, lines and records, on all cores and on two;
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
#   WORKERS_ONLY=1 bench/compare.sh   only lumvex-search with -j 1, 2, 4 and its own choice of
#   workers, runs taking turns, on the small files and the cases where more were once slower
#   SOURCE_ONLY=1 bench/compare.sh   only lumvex-search --with-source --header against the same
#   search without them: the rare and the common keyword on the GBK, UTF-8 and UTF-16 corpora
#
# The data (about 10 GiB in bench/data, git-ignored) is generated once from fixed seeds; it is made
# again only when bench/data/manifest.txt and the files disagree. The test command never runs this.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
build=${BUILD_DIR:-$root/build-bench}
data=$root/bench/data
out=$root/bench/out
manifest_version="lumvex-bench-data 1"

rare=龚翊骞   # a name, on ~0.01% of the records
common=已冻结 # a status ("frozen"), on ~10% of the records

"$root/scripts/deps.sh" ripgrep time ugrep
for tool in grep rg ugrep dd /usr/bin/time iconv od; do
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
workers=$(nproc)          # the processors this process may run on (its affinity)
processors=$(nproc --all) # the machine's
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

# The same bytes searched as lines: a file of another name is cut at line ends, a *.csv into
# records, so a link named *.txt beside each CSV corpus gives its line search.
for f in corpus-gbk excel-gbk; do ln -sfn "$f.csv" "$data/$f.txt"; done

# The GBK corpus twice over as one 2 GiB file and as 16 files of 128 MiB cut at line ends, made
# once (in a fresh folder renamed when complete, so an interrupted run leaves nothing half made).
big=$data/gbk-2g
if [[ ! -f $big/complete ]]; then
  echo "data: making $big (the GBK corpus twice: one 2 GiB file and 16 of 128 MiB) ..."
  tmp=$(mktemp -d "$data/.gbk-2g.XXXXXX")
  cat "$data/corpus-gbk.csv" "$data/corpus-gbk.csv" >"$tmp/all.txt"
  mkdir "$tmp/parts"
  (cd "$tmp/parts" && split -n l/16 -d -a 2 --additional-suffix=.txt ../all.txt part-)
  touch "$tmp/complete"
  rm -rf "$big"
  mv -T "$tmp" "$big"
fi

# The files a case reads: its one file, or every file of a folder (in name order).
set_inputs() { # CASE
  case $1 in
    small-files) inputs=("$small"/part-*.csv) ;;
    gbk-2g.txt) inputs=("$big/all.txt") ;;
    16-files) inputs=("$big"/parts/part-*.txt) ;;
    *) inputs=("$data/$1") ;;
  esac
}

# Expected number of lines holding a keyword, from the manifest (none where a line search and a
# record search count differently): expected CASE rare|common
expected() {
  local column=4 f=$1 times=1
  [[ $2 == common ]] && column=5
  case $1 in
    corpus-gbk.txt) f="corpus-gbk.csv" ;;
    gbk-2g.txt | 16-files) f=corpus-gbk.csv times=2 ;;
  esac
  awk -v f="$f" -v c="$column" -v t="$times" '$1 == f { print $c * t }' "$data/manifest.txt"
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
# keyword K (rare|common). Only the matching lines are written (no file names); lumvex-search
# takes as many workers as this process may run on by itself, rg and ugrep are given that many,
# and both read a file with a UTF-16 mark as UTF-16 by themselves. "write" is dd copying
# lumvex-search's last result, in 1 MiB blocks, into a file beside it.
set_cmd() {
  local enc=$2 k=$3
  case $1 in
    lumvex) cmd=("$lumvex" --encoding GBK -- "${kw_utf8[$k]}" "${inputs[@]}") ;;
    lumvex1) cmd=("$lumvex" --encoding GBK -j 1 -- "${kw_utf8[$k]}" "${inputs[@]}") ;;
    floor) cmd=("$floor" -j "$workers" "${inputs[@]}") ;;
    write) cmd=(dd if="$out/lumvex.out" bs=1M status=none) ;;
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
    # -a: GBK bytes are no UTF-8, which ugrep would take for a binary file; -U: the pattern's
    # bytes as they are.
    ugrep)
      if [[ $enc == gbk ]]; then cmd=(ugrep -a -U -F -h -J "$workers" -- "${kw_gbk[$k]}" "${inputs[@]}")
      else cmd=(ugrep -a -F -h -J "$workers" -- "${kw_utf8[$k]}" "${inputs[@]}"); fi ;;
  esac
}

# The tools of a case; lumvex-search before write, which copies its result. ugrep is left out on
# UTF-16 (it transcodes at about 0.1 GB/s: 13 s a run) and rg -E gbk everywhere but the GBK corpus
# (about 2 s a run), to keep a pass affordable.
tools_for() { # CASE ENC
  local tools="floor lumvex1 lumvex write"
  case $2 in
    utf16) tools+=" rg" ;;
    *) tools+=" grep rg ugrep" ;;
  esac
  [[ $1 == corpus-gbk.csv ]] && tools+=" rggbk"
  echo "$tools"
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
  rm -f "$1" # not in the time: freeing the last run's pages of a big result
  t0=$EPOCHREALTIME
  checked "${cmd[@]}" >"$1"
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}

peak_kib() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A med peak
declare -A lumvex_count grep_count same_as_one count

# ---- one case: FILE ENC K ------------------------------------------------------------------------
bench_case() {
  local enc=$2 k=$3 key=$1/$3 tool r peer=grep
  local -a tools inputs
  set_inputs "$1"
  read -ra tools <<<"$(tools_for "$1" "$enc")"
  # Warm-up, also the peak-memory run. Every tool writes into a regular file: GNU grep stops at
  # the first match when its output is /dev/null.
  for tool in "${tools[@]}"; do
    set_cmd "$tool" "$enc" "$k"
    checked /usr/bin/time -v -o "$out/time.txt" "${cmd[@]}" >"$out/$tool.out"
    peak[$key/$tool]=$(peak_kib "$out/time.txt")
    [[ $tool == lumvex* || $tool == floor || $tool == write ]] ||
      count[$key/$tool]=$(tr -cd '\n' <"$out/$tool.out" | wc -c)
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
      # The notes on standard error were seen in the warm-up; a failure's stays in timed.err.
      times[$tool]+="$(timed "$out/$tool.out" 2>"$out/timed.err") "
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
# lumvex-search.exe (Release, cross-built into build-windows/) under Wine on the GBK corpus, as
# lines (corpus-gbk.txt) and as records (corpus-gbk.csv), with -j 1, 2, 4 and its own default
# (every processor it may run on), the Linux lumvex-search's default beside it; on every processor
# of this process and then under taskset -c 0,1 (the Wine server too). Output to a file, the Wine
# process's start included, the runs taking turns; the Wine server stays up between the runs, as
# on a desktop where Wine is in use. Claims: more workers never slower than one; Wine within 1.5x
# of Linux.
wine_case() {
  if ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "(no Wine or MinGW-w64: lumvex-search.exe not timed)"
    return
  fi
  local winbuild=$root/build-windows
  if [[ ! -f $winbuild/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$winbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  fi
  cmake --build "$winbuild" --target lumvex-search >/dev/null
  local exe=$winbuild/bin/lumvex-search.exe prefix=$winbuild/wine
  "$root/scripts/wine-run.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1 </dev/null || true
  echo
  echo "lumvex-search.exe under Wine ($(wine --version 2>/dev/null)) on the GBK corpus, median wall" \
    "time in seconds of $runs runs (Wine's start included); linux: lumvex-search, its default"
  echo
  echo "| cores | unit | keyword | -j 1 | -j 2 | -j 4 | all | linux | best/-j 1 | never slower than -j 1 | all/linux |"
  echo "| --- | --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | --- | ---: |"
  wine_table "all ($workers)"
  wine_table "taskset -c 0,1" taskset -c 0,1
  rm -f "$out"/wine-*.out
}

# One block of the table: LABEL [PREFIX...], PREFIX (e.g. taskset -c 0,1) put before every
# command and before the Wine server it starts.
wine_table() {
  local label=$1 unit file k r j worst best
  shift
  local -a pre=("$@") sides=(1 2 4 all linux)
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true
  WINEPREFIX=$prefix wineserver --wait >/dev/null 2>&1 </dev/null || true
  WINEPREFIX=$prefix "${pre[@]}" wineserver -p 120 >/dev/null 2>&1 </dev/null || true
  for unit in lines records; do
    file="corpus-gbk.txt"
    [[ $unit == records ]] && file="corpus-gbk.csv"
    for k in rare common; do
      local -A wt=()
      for ((r = -1; r < runs; r++)); do # run -1 warms up, checks the bytes and is not counted
        for j in "${sides[@]}"; do
          if [[ $j == linux ]]; then
            cmd=("${pre[@]}" "$lumvex" --encoding GBK -- "${kw_utf8[$k]}" "$data/$file")
          else
            local -a jobs=(-j "$j")
            [[ $j == all ]] && jobs=()
            cmd=("${pre[@]}" "$root/scripts/wine-run.sh" "$prefix" "$exe" --encoding GBK "${jobs[@]}"
              -- "${kw_utf8[$k]}" "Z:${data//\//\\}\\$file")
          fi
          if ((r < 0)); then
            checked "${cmd[@]}" >"$out/wine-$j.out"
          else
            wt[$j]+="$(timed "$out/wine-$j.out") "
          fi
        done
        if ((r < 0)); then
          for j in 1 2 4 all; do
            cmp -s "$out/wine-linux.out" "$out/wine-$j.out" || {
              echo "compare.sh: lumvex-search.exe -j $j wrote other bytes than lumvex-search" \
                "($file, $k)" >&2
              exit 1
            }
          done
        fi
      done
      local -A wm=()
      for j in "${sides[@]}"; do wm[$j]=$(tr ' ' '\n' <<<"${wt[$j]}" | grep . | median); done
      worst=$(printf '%s\n' "${wm[2]}" "${wm[4]}" "${wm[all]}" | sort -g | tail -n 1)
      best=$(printf '%s\n' "${wm[2]}" "${wm[4]}" "${wm[all]}" | sort -g | head -n 1)
      echo "| $label | $unit | $k | $(secs "${wm[1]}") | $(secs "${wm[2]}") | $(secs "${wm[4]}")" \
        "| $(secs "${wm[all]}") | $(secs "${wm[linux]}") | $(ratio "$best" "${wm[1]}")" \
        "| $(verdict "$(ratio "$worst" "${wm[1]}")" "<=" 1) ($(ratio "$worst" "${wm[1]}"))" \
        "| $(ratio "${wm[all]}" "${wm[linux]}") |"
    done
  done
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true
}

# ---- keyword lists ------------------------------------------------------------------------------
# Lists on corpus-gbk.csv, against lumvex-search with the one rare keyword: 500 keywords (480 names
# of its records, every k-th of the distinct names in its first 64 MiB so that common and rare
# names alike are in, and 20 names no record holds) and 10,000 (4,000 such names, 3,000 phone
# numbers and 2,800 order numbers of records spread over those 64 MiB, 100 absent names and 100
# absent phone numbers). lumvex-search reads the list as UTF-8 and writes the keywords that found
# nothing (--unmatched); grep -F -f gets the keywords' GBK bytes; rg, which refuses a pattern that
# is not UTF-8, one byte regex a keyword. Targets: the 500 within 2x of the rare keyword, both lists
# faster than grep and rg; the 10,000 at least 20x faster than grep -F -f, under 64 MiB of peak
# memory and prepared in under 100 ms (the 10,000's time against the rare keyword is printed with
# no target: it writes half a million lines where the rare keyword writes 821). lumvex-search and
# rg get as many workers as nproc counts, so that `taskset -c 0,1 bench/compare.sh` compares them
# on two cores.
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
  echo "Keyword lists on corpus-gbk.csv, median wall time in seconds over $runs runs (output to a" \
    "file), lumvex-search and rg on $workers workers, grep on one"
  printf '%-9s %8s %8s %8s | %-18s %-18s %-16s\n' list lumvex "grep -F" rg "lumvex/rare" \
    "grep/lumvex" "lumvex/rg"
  printf '%-9s %8.3f %8s %8s\n' "1 (rare)" "${lmed[rare]}" - -
  local lr gl lrg
  lr=$(ratio "${lmed[list500]}" "${lmed[rare]}")
  gl=$(ratio "${lmed[grep500]}" "${lmed[list500]}")
  lrg=$(ratio "${lmed[list500]}" "${lmed[rg500]}")
  printf '%-9s %8.3f %8.3f %8.3f | %5s (<=2) %-7s %6s (>1) %-7s %5s (<1) %-6s\n' 500 \
    "${lmed[list500]}" "${lmed[grep500]}" "${lmed[rg500]}" "$lr" "$(verdict "$lr" "<=" 2)" \
    "$gl" "$(verdict "$gl" ">=" 1)" "$lrg" "$(verdict "$lrg" "<" 1)"
  lr=$(ratio "${lmed[list10000]}" "${lmed[rare]}")
  gl=$(ratio "${lmed[grep10000]}" "${lmed[list10000]}")
  lrg=$(ratio "${lmed[list10000]}" "${lmed[rg10000]}")
  printf '%-9s %8.3f %8.3f %8.3f | %5s         %6s (>=20) %-6s %5s (<1) %-6s\n' 10000 \
    "${lmed[list10000]}" "${lmed[grep10000]}" "${lmed[rg10000]}" "$lr" \
    "$gl" "$(verdict "$gl" ">=" 20)" "$lrg" "$(verdict "$lrg" "<" 1)"
  # The guard of the list matcher: 10,000 keywords at least 20x faster than grep -F -f on the same
  # cores and files, in under 64 MiB.
  echo "Guard, 10,000 keywords: grep -F -f / lumvex-search $gl (>= 20): $(verdict "$gl" ">=" 20);" \
    "lumvex-search's peak memory $(mib "${lpeak[list10000]}") MiB (< 64):" \
    "$(verdict "$(mib "${lpeak[list10000]}")" "<" 64)"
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

# ---- more workers against one ------------------------------------------------------------------
# lumvex-search with -j 1, 2 and 4 and with its own choice (no -j: the processors this process may
# run on at most, fewer where the files cannot keep them busy), the runs taking turns, on the cases
# where more workers were once slower than one; rg beside it. Claim: no count slower than -j 1.
# The load average is printed before and after, since other work on the machine moves these.
workers_case() {
  local c f enc k tool r key
  local -a wcases=("small-files gbk rare" "small-files gbk common" "corpus-gbk.txt gbk rare"
    "excel-gbk.txt gbk common" "longlines.txt gbk common" "16-files gbk common")
  local -a tools=(j1 j2 j4 own rg)
  workers_cmd() { # TOOL ENC K
    case $1 in
      j*) cmd=("$lumvex" --encoding GBK -j "${1#j}" -- "${kw_utf8[$3]}" "${inputs[@]}") ;;
      own) set_cmd lumvex "$2" "$3" ;;
      rg) set_cmd rg "$2" "$3" ;;
    esac
  }
  echo
  echo "More workers against one ($workers processors this process may run on), median wall time" \
    "in seconds over $runs runs taking turns, output to a file; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  printf '%-16s %-7s %7s %7s %7s %7s %7s | %-22s %8s  %s\n' case keyword "-j 1" "-j 2" "-j 4" own rg \
    "slowest/-j 1 (<= 1)" "own/rg" "output"
  for c in "${wcases[@]}"; do
    read -r f enc k <<<"$c"
    local -a inputs
    set_inputs "$f"
    declare -A wtimes=() wmed=()
    for tool in "${tools[@]}"; do
      workers_cmd "$tool" "$enc" "$k"
      checked "${cmd[@]}" >"$out/w-$tool.out" 2>"$out/w-notes.txt"
    done
    local same=same
    for tool in j2 j4 own; do cmp -s "$out/w-$tool.out" "$out/w-j1.out" || same=DIFFERENT; done
    for ((r = 0; r < runs; r++)); do
      for tool in "${tools[@]}"; do
        workers_cmd "$tool" "$enc" "$k"
        wtimes[$tool]+="$(timed "$out/w-$tool.out" 2>/dev/null) "
      done
    done
    for tool in "${tools[@]}"; do
      wmed[$tool]=$(tr ' ' '\n' <<<"${wtimes[$tool]}" | grep . | median)
    done
    local slowest
    slowest=$(printf '%s\n' "${wmed[j2]}" "${wmed[j4]}" "${wmed[own]}" | sort -g | tail -n 1)
    local sr
    sr=$(ratio "$slowest" "${wmed[j1]}")
    printf '%-16s %-7s %7.3f %7.3f %7.3f %7.3f %7.3f | %5s %-16s %8s  %s\n' "$f" "$k" \
      "${wmed[j1]}" "${wmed[j2]}" "${wmed[j4]}" "${wmed[own]}" "${wmed[rg]}" "$sr" \
      "$(verdict "$sr" "<=" 1)" "$(ratio "${wmed[own]}" "${wmed[rg]}")" "$same as -j 1"
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$out"/w-*.out "$out/w-notes.txt"
}

# ---- source fields and headers -------------------------------------------------------------------
# lumvex-search --with-source --header against the same search without them, the two taking turns
# run by run, output to a file: the three fields before each record (the file's name, the line
# number, the keywords it holds) and the header line cost per record written and, for the line
# number, a count of the line ends of every byte read. Target: within 1.2x. The rows written are
# the same plus the one header.
source_case() {
  local c f k r side jobs
  # FILE KEYWORD WORKERS
  local -a scases=()
  for jobs in "$workers" 1; do
    for f in corpus-gbk.csv corpus-utf8.csv corpus-utf16.csv; do
      for k in rare common; do scases+=("$f $k $jobs"); done
    done
  done
  echo
  echo "Source fields and headers: lumvex-search --with-source --header against the same search" \
    "without them, median wall time in seconds over $runs runs, runs taking turns;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
  printf '%-16s %-8s %3s %8s %8s %6s %-12s %10s %10s\n' file keyword -j plain source ratio \
    "(<= 1.2)" "plain rows" "src rows"
  for c in "${scases[@]}"; do
    read -r f k jobs <<<"$c"
    local -A stimes=([plain]="" [src]="") srows=()
    for ((r = -1; r < runs; r++)); do # run -1 warms up and counts the rows
      for side in plain src; do
        cmd=("$lumvex" --encoding GBK -j "$jobs")
        [[ $side == src ]] && cmd+=(--with-source --header)
        cmd+=(-- "${kw_utf8[$k]}" "$data/$f")
        if ((r < 0)); then
          checked "${cmd[@]}" >"$out/src-$side.out" 2>/dev/null
          srows[$side]=$(wc -l <"$out/src-$side.out")
        else
          stimes[$side]+="$(timed "$out/src-$side.out" 2>/dev/null) "
        fi
      done
    done
    local pm sm sr
    pm=$(tr ' ' '\n' <<<"${stimes[plain]}" | grep . | median)
    sm=$(tr ' ' '\n' <<<"${stimes[src]}" | grep . | median)
    sr=$(ratio "$sm" "$pm")
    printf '%-16s %-8s %3s %8.3f %8.3f %6s %-12s %10s %10s\n' "$f" "$k" "$jobs" "$pm" "$sm" "$sr" \
      "$(verdict "$sr" "<=" 1.2)" "${srows[plain]}" "${srows[src]}"
  done
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$out"/src-*.out
}

# ---- 500 keywords that find 30% of the records, against their write floor ---------------------
# The list: the 500 most frequent two-character given names of the corpus's names (a name of three
# characters or more ends in one), about 30% of the records holding one. The write floor: the read
# floor of the corpus plus dd copying the list's result into a file beside it (what no search can
# beat: reading the bytes, writing what it found); the three take turns.
list_floor_case() {
  local lists=$out/lists corpus=$data/corpus-gbk.csv tool r
  declare -A ftimes=() fmed=()
  mkdir -p "$lists"
  head -c 64M "$corpus" |
    LC_ALL=C awk -F, 'NR > 1 && length($3) >= 6 { print substr($3, length($3) - 3) }' |
    LC_ALL=C sort | uniq -c | LC_ALL=C sort -k1,1nr -k2,2 | head -500 | awk '{ print $2 }' |
    iconv -f GBK -t UTF-8 >"$lists/given500.utf8"
  lf_cmd() { # TOOL
    case $1 in
      list) cmd=("$lumvex" --encoding GBK -j "$workers" --unmatched "$lists/given500-unmatched.txt"
          -f "$lists/given500.utf8" "$corpus") ;;
      floor) cmd=("$floor" -j "$workers" "$corpus") ;;
      write) cmd=(dd if="$out/lf-list.out" bs=1M status=none) ;;
    esac
  }
  lf_cmd list
  checked "${cmd[@]}" >"$out/lf-list.out" 2>/dev/null
  for ((r = 0; r < runs; r++)); do
    for tool in list floor write; do
      lf_cmd "$tool"
      ftimes[$tool]+="$(timed "$out/lf-$tool.out" 2>/dev/null) "
    done
  done
  for tool in list floor write; do
    fmed[$tool]=$(tr ' ' '\n' <<<"${ftimes[$tool]}" | grep . | median)
  done
  local wf lw
  wf=$(awk -v a="${fmed[floor]}" -v b="${fmed[write]}" 'BEGIN { print a + b }')
  lw=$(ratio "${fmed[list]}" "$wf")
  echo
  echo "500 given names (-f) on corpus-gbk.csv: $(grep -c $'\r$' "$out/lf-list.out") records" \
    "written, $(($(stat -c %s "$out/lf-list.out") / 1048576)) MiB; median of $runs runs taking" \
    "turns: lumvex-search -j $workers $(secs "${fmed[list]}") s, read floor $(secs "${fmed[floor]}")" \
    "s + dd $(secs "${fmed[write]}") s = write floor $(secs "$wf") s; N / write floor $lw (<= 1.5):" \
    "$(verdict "$lw" "<=" 1.5)"
  rm -f "$out"/lf-*.out
}

mib() { [[ -n ${1:-} ]] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || echo -; }

verdict() { # VALUE OP LIMIT
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<") ? v < l : (op == "<=") ? v <= l : v >= l;
    printf "%s", ok ? "ok" : "MISSED" }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# A median as printed (3 decimals), or "-" for a tool the case did not run.
secs() { [[ -n ${1:-} ]] && printf '%.3f' "$1" || printf -- -; }
# lumvex-search's time as a ratio to another, or "-".
rel() { [[ -n ${2:-} ]] && ratio "$1" "$2" || printf -- -; }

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
  list_floor_case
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
if [[ -n ${WORKERS_ONLY:-} ]]; then
  workers_case
  exit 0
fi
if [[ -n ${SOURCE_ONLY:-} ]]; then
  source_case
  exit 0
fi

# ---- run ---------------------------------------------------------------------------------------
# CASE ENCODING KEYWORD; corpus-gbk.txt and excel-gbk.txt are the CSV corpora's bytes as lines.
cases=(
  "corpus-gbk.csv gbk rare" "corpus-gbk.csv gbk common"
  "corpus-gbk.txt gbk rare" "corpus-gbk.txt gbk common"
  "corpus-utf8.csv utf8 rare" "corpus-utf8.csv utf8 common"
  "corpus-utf16.csv utf16 rare" "corpus-utf16.csv utf16 common"
  "excel-gbk.csv gbk rare" "excel-gbk.csv gbk common"
  "excel-gbk.txt gbk rare" "excel-gbk.txt gbk common"
  "gbk-2g.txt gbk rare" "gbk-2g.txt gbk common"
  "16-files gbk rare" "16-files gbk common"
  "longlines.txt gbk rare" "longlines.txt gbk common"
  "small-files gbk rare" "small-files gbk common"
)
echo "processors: $processors on the machine (nproc --all), $workers this process may run on" \
  "(nproc, its affinity); lumvex-search's workers, the floor's threads, rg -j and ugrep -J: $workers"
echo "lumvex-search: $lumvex ($build_type); $(grep --version | sed -n 1p); $(rg --version | sed -n 1p);" \
  "$(ugrep --version | sed -n 1p | cut -d' ' -f1-2)"
echo "memory $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo);" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg); runs per tool: $runs, taking turns, after one" \
  "untimed run each; every output into a regular file"
echo "reading the files once into the page cache ..."
cat "$data"/corpus-gbk.csv "$data"/corpus-utf8.csv "$data"/corpus-utf16.csv "$data"/longlines.txt \
  "$data"/excel-gbk.csv "$big"/all.txt "$big"/parts/* "$small"/* >/dev/null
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
for tool in lumvex grep rg ugrep; do noeol_peak "$tool"; done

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
echo "Median wall time in seconds over $runs runs; N = $workers. floor: pread of every byte with N" \
  "threads; write: floor + dd bs=1M of lumvex's result into a file"
echo
echo "| case | unit | keyword | found | floor | write | -j 1 | -j N | grep -F | rg | ugrep |" \
  "N/floor | N/write | N/-j 1 | N/grep | N/rg | N/ugrep |"
echo "| --- | --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
declare -A wfloor
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  unit=lines
  [[ $f == *.csv ]] && unit=records
  l=${med[$key/lumvex]}
  wfloor[$key]=$(awk -v a="${med[$key/floor]}" -v b="${med[$key/write]}" 'BEGIN { print a + b }')
  echo "| $f | $unit | $k | ${lumvex_count[$key]} | $(secs "${med[$key/floor]}")" \
    "| $(secs "${wfloor[$key]}") | $(secs "${med[$key/lumvex1]}") | $(secs "$l")" \
    "| $(secs "${med[$key/grep]:-}") | $(secs "${med[$key/rg]}") | $(secs "${med[$key/ugrep]:-}")" \
    "| $(rel "$l" "${med[$key/floor]}") | $(rel "$l" "${wfloor[$key]}")" \
    "| $(rel "$l" "${med[$key/lumvex1]}") | $(rel "$l" "${med[$key/grep]:-}")" \
    "| $(rel "$l" "${med[$key/rg]}") | $(rel "$l" "${med[$key/ugrep]:-}") |"
done
echo
echo "(rg on GBK files: the keyword's GBK bytes as the byte regex (?-u)\\xHH..., since rg -F rejects a"
echo " pattern that is not UTF-8; ugrep -a -U -F with the GBK bytes; gbk-2g.txt: corpus-gbk.csv twice"
echo " over, 16-files: the same bytes cut into 16 files of 128 MiB.)"

# Prints one target: what, the value, the limit and whether it holds.
target() { # TEXT VALUE OP LIMIT
  printf '  %-58s %6s %-2s %-5s %s\n' "$1" "$2" "$3" "$4" "$(verdict "$2" "$3" "$4")"
}
echo
echo "Targets (lumvex-search on N workers unless -j 1 is named)"
m() { echo "${med[$1]}"; }
target "corpus-gbk.csv rare: N / read floor" "$(ratio "$(m corpus-gbk.csv/rare/lumvex)" \
  "$(m corpus-gbk.csv/rare/floor)")" "<=" 1.25
for tool in grep rg; do
  target "corpus-gbk.csv rare: N / $tool" "$(ratio "$(m corpus-gbk.csv/rare/lumvex)" \
    "$(m corpus-gbk.csv/rare/$tool)")" "<=" 0.6
done
for c in corpus-gbk.csv corpus-utf8.csv longlines.txt excel-gbk.csv; do
  for k in rare common; do
    target "$c $k: N / grep -F" "$(ratio "$(m $c/$k/lumvex)" "$(m $c/$k/grep)")" "<=" 0.8
  done
done
for k in rare common; do
  target "corpus-gbk.csv $k: rg -E gbk / N" "$(ratio "$(m corpus-gbk.csv/$k/rggbk)" \
    "$(m corpus-gbk.csv/$k/lumvex)")" ">=" 5
  target "small-files $k: N / rg" "$(ratio "$(m small-files/$k/lumvex)" "$(m small-files/$k/rg)")" \
    "<=" 1
  u16=$(ratio "${paired[corpus-utf16.csv/$k]}" "${paired[corpus-utf8.csv/$k]}")
  target "UTF-16 / UTF-8 corpus $k (runs taking turns)" "$u16" "<=" 1.5
done
target "16-files common: N / rg" "$(ratio "$(m 16-files/common/lumvex)" "$(m 16-files/common/rg)")" \
  "<=" 0.8
target "gbk-2g.txt common: N / write floor" "$(ratio "$(m gbk-2g.txt/common/lumvex)" \
  "${wfloor[gbk-2g.txt/common]}")" "<=" 1.5
for pair in "corpus-gbk.csv corpus-gbk.txt" "excel-gbk.csv excel-gbk.txt"; do
  read -r rec lin <<<"$pair"
  for k in rare common; do
    target "$rec $k: records / lines, -j 1" "$(ratio "$(m $rec/$k/lumvex1)" "$(m $lin/$k/lumvex1)")" \
      "<=" 1.3
    target "$rec $k: records / lines, N" "$(ratio "$(m $rec/$k/lumvex)" "$(m $lin/$k/lumvex)")" \
      "<=" 1.15
  done
done
slower=""
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  [[ $(verdict "$(ratio "$(m $f/$k/lumvex)" "$(m $f/$k/lumvex1)")" "<=" 1) == ok ]] ||
    slower+=" $f/$k"
done
printf '  %-58s %s\n' "N never slower than -j 1" "$([[ -z $slower ]] && echo ok || echo "MISSED:$slower")"

echo
echo "Units found: lumvex-search (units written) / grep, rg, ugrep (lines written) / expected (the"
echo "generator's count, or grep's, rg's on UTF-16); a record may span lines, which grep counts apart;"
echo "-j 1: lumvex-search's output on N workers byte for byte that on one"
printf '%-16s %-6s %9s %9s %9s %9s %9s  %-9s %s\n' case keyword lumvex grep rg ugrep expected \
  "" ""
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  want=$(expected "$f" "$k")
  [[ -n $want ]] || want=${grep_count[$key]}
  same=$([[ ${lumvex_count[$key]} == "$want" ]] && echo same || echo DIFFERENT)
  printf '%-16s %-6s %9s %9s %9s %9s %9s  %-9s %s\n' "$f" "$k" "${lumvex_count[$key]}" \
    "${count[$key/grep]:--}" "${count[$key/rg]:--}" "${count[$key/ugrep]:--}" "$want" "$same" \
    "-j 1: ${same_as_one[$key]}"
done

echo
echo "Peak memory (maximum resident set, MiB, from /usr/bin/time -v)"
printf '%-16s %-6s %8s %8s %8s %8s %9s\n' case keyword lumvex "grep -F" rg ugrep "rg -E gbk"
for c in "${cases[@]}"; do
  read -r f enc k <<<"$c"
  key=$f/$k
  printf '%-16s %-6s %8s %8s %8s %8s %9s\n' "$f" "$k" "$(mib "${peak[$key/lumvex]}")" \
    "$(mib "${peak[$key/grep]:-}")" "$(mib "${peak[$key/rg]}")" "$(mib "${peak[$key/ugrep]:-}")" \
    "$(mib "${peak[$key/rggbk]:-}")"
done
printf '%-16s %-6s %8s %8s %8s %8s %9s   lumvex target < 32 MiB: %s\n' noeol.bin rare \
  "$(mib "${peak[noeol/lumvex]}")" "$(mib "${peak[noeol/grep]}")" "$(mib "${peak[noeol/rg]}")" \
  "$(mib "${peak[noeol/ugrep]}")" - "$(verdict "$(mib "${peak[noeol/lumvex]}")" "<" 32)"
echo "noeol.bin (2 GiB, one line, matched at its end; output piped to cat), one run each," \
  "wall time: lumvex ${elapsed[noeol/lumvex]}, grep ${elapsed[noeol/grep]}, rg ${elapsed[noeol/rg]}," \
  "ugrep ${elapsed[noeol/ugrep]}"

# The window needs a build with Qt of its own: timed in a full pass only once that tree exists
# (WINDOW_ONLY=1 makes it).
if [[ -f ${WINDOW_BUILD_DIR:-$root/build-bench-window}/CMakeCache.txt ]]; then
  window_case
else
  echo
  echo "(the window not timed: no build tree with Qt; WINDOW_ONLY=1 bench/compare.sh makes one)"
fi
list_case
list_floor_case
records_case
wholecell_case
wine_case
source_case
