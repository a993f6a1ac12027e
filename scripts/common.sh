# Shared by the scripts beside it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# install_packages [tests|fuzzing]: installs what is missing of scripts/packages.txt, up to the end of that part.
install_packages() {
    local package missing=() as_root=()
    command -v dpkg-query >/dev/null || {
        echo "This is not Debian: make sure that what scripts/packages.txt lists is installed." >&2
        return
    }
    while read -r package; do
        case $package in
            '' | '#'*) ;;
            tests:) [ -n "${1:-}" ] || break ;;
            fuzzing:) [ "${1:-}" = fuzzing ] || break ;;
            *) [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == *'ok installed'* ]] || missing+=("$package") ;;
        esac
    done <"$root/scripts/packages.txt"
    [ "$(id -u)" = 0 ] || as_root=(sudo)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        "${as_root[@]}" apt-get update -qq
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    if [ -n "${1:-}" ]; then add_test_locales; fi
}

# The tests check numbers under a locale with a decimal comma, and case under one whose i and I differ.
add_test_locales() {
    local name as_root=()
    [ "$(id -u)" = 0 ] || as_root=(sudo)
    for name in de_DE fr_FR tr_TR; do
        locale -a 2>/dev/null | grep -qix "$name.utf-\?8" ||
            "${as_root[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8" ||
            echo "Could not make the $name locale: the tests that need it will skip that part." >&2
    done
}

# build_in FOLDER TARGET [CMAKE OPTION]...
build_in() {
    local folder=$root/$1 target=$2
    shift 2
    cmake -S "$root" -B "$folder" -G Ninja --log-level=WARNING "$@" >/dev/null
    cmake --build "$folder" --target "$target"
}

# build_with_tests [TARGET]: the optimised program, the driver, the tests and the benchmarks, in build/.
build_with_tests() {
    install_packages tests
    build_in build "${1:-all}" -DCMAKE_BUILD_TYPE=Release -DKELVANDOR_TESTS=ON
}

# build_thread_sanitized [TARGET]: the same under ThreadSanitizer, in build-tsan/, and its options for what runs
# next; a race then fails the process.
build_thread_sanitized() {
    install_packages tests
    build_in build-tsan "${1:-all}" -DCMAKE_BUILD_TYPE=None -DKELVANDOR_TESTS=ON -DKELVANDOR_THREAD_SANITIZE=ON \
        -DCMAKE_CXX_FLAGS="-O1 -g" -DCMAKE_C_FLAGS="-O1 -g"
    export TSAN_OPTIONS="suppressions=$root/scripts/thread-suppressions.txt ${TSAN_OPTIONS:-}"
}
