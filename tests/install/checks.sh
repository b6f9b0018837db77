# shellcheck shell=bash
# Shared by the tests of an installed tree and of the packages: counting and
# running the installed programs as a user would. Sourced, not run.
#
# Every check is counted as checked, skipped or failed, apart; a script ends
# with `finish`, which fails when anything failed or nothing was checked, and
# exits 77 (CTest's skipped) when something was skipped.

checked=0
skipped=0
failed=0

pass() { checked=$((checked + 1)); }
skip() { skipped=$((skipped + 1)); echo "SKIP $*"; }
fail() { checked=$((checked + 1)); failed=$((failed + 1)); echo "FAIL $*"; }
# missing PACKAGE DESCRIPTION: the check needs a tool that is not installed.
# A failure naming the package, or a skip where CIRCLES_ALLOW_SKIPS is set.
missing() {
    if [[ ${CIRCLES_ALLOW_SKIPS:-0} != 0 ]]; then
        skip "$2: needs the Debian package $1"
    else
        fail "$2: needs the Debian package $1 (scripts/setup test installs it; CIRCLES_ALLOW_SKIPS=1 skips instead)"
    fi
}
# expect DESCRIPTION COMMAND...: the command's success is the check.
expect() {
    local what=$1
    shift
    if "$@"; then pass; else fail "$what"; fi
}

finish() {  # name
    echo "$1: $checked checked, $skipped skipped, $failed failed"
    [[ $failed -eq 0 && $checked -gt 0 ]] || return 1
    [[ $skipped -eq 0 ]] || return 77
}

# run_case DESCRIPTION STDIN WANT_STDOUT WANT_STATUS PROGRAM [ARGS...]
# Runs the program with STDIN (printf escapes allowed) as its standard input
# and compares its standard output bytes and exit status; the expected output
# takes printf escapes too.
run_case() {
    local what=$1 input=$2 want=$3 want_status=$4
    shift 4
    local out got status want_hex
    out=$(mktemp)
    # shellcheck disable=SC2059  # the escapes are the point
    printf "$input" | "$@" >"$out" 2>/dev/null
    status=${PIPESTATUS[1]}
    got=$(od -An -tx1 <"$out" | tr -s ' \n' ' ')
    rm -f "$out"
    # shellcheck disable=SC2059
    want_hex=$(printf "$want" | od -An -tx1 | tr -s ' \n' ' ')
    if [[ $got == "$want_hex" && $status -eq $want_status ]]; then
        pass
    else
        fail "$what: stdout [$got] status $status, want [$want_hex] status $want_status"
    fi
}

# check_tools BIN_DIR SUFFIX EMULATOR... : the installed programs on example
# inputs. The tools named in $expected_tools must be there.
check_tools() {
    local bin=$1 suffix=$2
    shift 2
    local runner=("$@") tool
    for tool in ${expected_tools:?}; do
        local program=$bin/$tool$suffix
        if [[ ! -f $program ]]; then
            fail "$program is missing"
            continue
        fi
        case $tool in
            circles)
                run_case "circles on 0 0 2 2 0 1" '0 0 2 2 0 1\n' '1\r\n' 0 "${runner[@]}" "$program"
                run_case "circles on five numbers" '1 2 3 4 5' '' 2 "${runner[@]}" "$program"
                ;;
            circles-batch)
                run_case "circles-batch on three lines" '0 0 2 2 0 1\n0 0 5 3 4 0\n1 2 3\n' '1\n2\nshort 3\n' 0 \
                    "${runner[@]}" "$program"
                check_version "${runner[@]}" "$program"
                ;;
            circles-explain)
                local text
                text=$("${runner[@]}" "$program" --input '0 0 0.4 0.6 0 1' 2>&1)
                expect "circles-explain --input '0 0 0.4 0.6 0 1' explains" test $? -eq 0 -a -n "$text"
                check_version "${runner[@]}" "$program"
                ;;
        esac
    done
}

# check_version EMULATOR... PROGRAM: --version names the project's version.
check_version() {
    local text
    text=$("$@" --version 2>&1)
    if [[ $? -eq 0 && $text == *"${circles_version:?}"* ]]; then
        pass
    else
        fail "${*: -1} --version gave [$text], want ${circles_version}"
    fi
}

# check_man_pages FOLDER [.gz]: each program's page (one for each of
# $expected_tools) is there (compressed with .gz) and groff renders it
# without a warning.
check_man_pages() {
    local folder=$1 extension=${2:-} page file complaints
    for page in ${expected_tools:?}; do
        file=$folder/$page.1$extension
        if [[ ! -f $file ]]; then
            fail "man page $file is missing"
            continue
        fi
        if ! command -v groff >/dev/null; then
            missing groff-base "$page.1 rendered by groff"
            continue
        fi
        if [[ $extension == .gz ]]; then
            complaints=$(gzip -dc "$file" | groff -ww -z -man 2>&1)
        else
            complaints=$(groff -ww -z -man "$file" 2>&1)
        fi
        expect "$page.1 renders without warnings: $complaints" test -z "$complaints"
    done
}
