#!/usr/bin/env bash
# tools/dev.sh as a user and CI run it, with stand-ins for cmake, ctest, dpkg-query and
# the trainer: only `test` configures with warnings as errors; `run` and `build` do not,
# even in a tree that `test` configured before.
#   dev_sh_check.sh SOURCE_DIR SCRATCH
set -uo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/build/tones" "$scratch/build/trainer" "$scratch/home"
for n in 1 2 4 8; do : >"$scratch/build/tones/ringin$n.wav"; done
# cmake records how it was called; ctest fails, so `test` stops after its build.
cat >"$scratch/bin/cmake" <<'SH'
#!/bin/sh
echo "$*" >>"$DEV_SH_LOG"
SH
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/ctest"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\necho started >>"$DEV_SH_LOG"\n' >"$scratch/build/trainer/kelvo"
chmod +x "$scratch/bin/"* "$scratch/build/trainer/kelvo"

status=0
# command, whether its configuring has warnings as errors
for row in "run OFF" "build OFF" "test ON"; do
    read -r command werror <<<"$row"
    log=$scratch/$command.log
    : >"$log"
    DEV_SH_LOG=$log PATH=$scratch/bin:$PATH HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data \
        KELVO_BUILD_DIR=$scratch/build bash "$source_dir/tools/dev.sh" "$command" \
        >"$scratch/$command.out" 2>&1
    configure=$(grep -- ' -B ' "$log" | head -n1)
    if [[ -z $configure ]]; then
        echo "$command: never configured: $(cat "$scratch/$command.out")"
        status=1
    elif [[ $configure != *"-DKELVO_WERROR=$werror"* ]] ||
        { [[ $werror == OFF ]] && [[ $configure == *"-DKELVO_WERROR=ON"* ]]; }; then
        echo "$command configures with: $configure (want -DKELVO_WERROR=$werror)"
        status=1
    fi
done
grep -qx started "$scratch/run.log" || { echo "run did not start the trainer"; status=1; }
((status == 0)) && echo "run and build leave warnings as warnings; test makes them errors"
exit $status
